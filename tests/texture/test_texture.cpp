// Texture objects on real GL ES: each kind drawn full-screen and read back.
#include "ZMR_GL.h"
#include <gtest/gtest.h>

#include <array>
#include "ZMR_Base.h"
#include "ZMR_Image.h"
#include "img_fixture.h"
#include "texture/zmr_texture.h"

namespace {

// Draws textures made by ZMR_CreateTexture over the whole frame buffer and reads single pixels
// back to judge the upload. The fixture opens a window and a device for each test, and the tests
// share its tex member, which the teardown releases. A typical test creates tex from a file, an
// image record or a bare size, checks the reported format, clears to a contrasting colour, draws,
// and compares pixels at texel centres. The remaining tests check the GL state left by binding,
// the ownership rule and the results of failed calls.
const INT SCN_W = 320, SCN_H = 240;
typedef std::array<int, 4> Rgba;

class TextureGl : public testing::Test {
 protected:
  static LRESULT WndProc(ZMR_HWND, UINT, WPARAM, LPARAM) { return 0; }

  // A failed assertion here makes GoogleTest skip the test body but still run TearDown, which is
  // why the handles start as null.
  void SetUp() override {
    ZMR_Init();
    hWnd = ZMR_CreateWindow(&WndProc, "texture test", SCN_W, SCN_H);
    ASSERT_NE(nullptr, hWnd);
    ASSERT_EQ(0, ZMR_CreateDevice(nullptr, &pDev, hWnd, nullptr, nullptr, nullptr));
    glViewport(0, 0, SCN_W, SCN_H);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
  }

  // The texture is released while its device still exists, and the device before the library is
  // closed. A test that already destroyed tex leaves it null, for which ZMR_DestroyTexture returns
  // 0.
  void TearDown() override {
    ZMR_DestroyTexture(&tex);
    ZMR_DestroyDevice(&pDev);
    ZMR_Close();
  }

  static void Clear(float r, float g, float b) {
    glClearColor(r, g, b, 1);
    glClear(GL_COLOR_BUFFER_BIT);
  }

  // The texture over the whole frame buffer, texel (0, 0) at the bottom left.
  void DrawFullScreen() {
    // Both arrays list bottom left, bottom right, top left, top right, the order a four-vertex
    // strip needs. With identity matrices, positions from -1 to 1 cover the viewport exactly.
    static const GLfloat pos[] = {-1, -1, 1, -1, -1, 1, 1, 1};
    static const GLfloat uv[] = {0, 0, 1, 0, 0, 1, 1, 1};
    // GL_REPLACE keeps the current colour out of the result, and nearest filtering makes each
    // texel a flat block, so exact comparison works.
    tex->BindTexture(GL_REPLACE, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE, GL_NEAREST, GL_NEAREST);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(2, GL_FLOAT, 0, pos);
    glTexCoordPointer(2, GL_FLOAT, 0, uv);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    // A mode of 0 unbinds the texture and switches texturing off.
    tex->BindTexture(0, 0, 0, 0, 0);
  }

  // The frame buffer at the centre of texel (col, row) of a cols x rows texture.
  static Rgba At(int col, int row, int cols, int rows) {
    GLubyte p[4] = {};
    // A texel's centre lies at an odd multiple of half its width. For column 1, row 0 of a 2 x 2
    // texture that is 3 * 320 / 4 = 240 across and 1 * 240 / 4 = 60 up, well away from the block
    // edges.
    glReadPixels((2 * col + 1) * SCN_W / (2 * cols), (2 * row + 1) * SCN_H / (2 * rows), 1, 1,
                 GL_RGBA, GL_UNSIGNED_BYTE, p);
    return {p[0], p[1], p[2], p[3]};
  }

  ZMR_HWND hWnd = nullptr;
  PZMR_DEVICE pDev = nullptr;
  PZMR_TEXTURE tex = nullptr;
  ScratchDir dir;
};

// Channels are either 0 or full, values that the 16-bit formats hold without rounding, so the
// tests can compare for equality.
const Rgba RED = {255, 0, 0, 255}, GREEN = {0, 255, 0, 255}, BLUE = {0, 0, 255, 255},
           WHITE = {255, 255, 255, 255};

TEST_F(TextureGl, PngFileDrawsUprightAs565) {
  const uint8_t px[] = {255, 0, 0,   0,   255, 0,     // top: red, green
                        0,   0, 255, 255, 255, 255};  // bottom: blue, white
  std::string path = dir.Path("tex.png");
  WritePng(path, px, 2, 2, 3);
  ASSERT_EQ(0, ZMR_CreateTexture(nullptr, &tex, &path[0], nullptr, nullptr, nullptr));
  EXPECT_NE(0u, tex->GetId());
  EXPECT_EQ((UINT)GL_RGB, tex->GetFormat());
  EXPECT_EQ((UINT)GL_UNSIGNED_SHORT_5_6_5, tex->GetType());
  EXPECT_EQ(2u, tex->GetImgD());
  EXPECT_EQ(path, tex->GetName());

  Clear(0, 0, 0);
  DrawFullScreen();
  // The PNG's first row is its top one while row 0 of the frame buffer is the bottom, so blue and
  // white must come back first.
  EXPECT_EQ(BLUE, At(0, 0, 2, 2));
  EXPECT_EQ(WHITE, At(1, 0, 2, 2));
  EXPECT_EQ(RED, At(0, 1, 2, 2));
  EXPECT_EQ(GREEN, At(1, 1, 2, 2));
}

TEST_F(TextureGl, ColourKeyedPixelsFailTheAlphaTest) {
  Bytes file = TgaHeader(2, 2, 1, 24, 0);
  file.insert(file.end(), {255, 0, 255, 0, 255, 0});  // magenta, green (blue first)
  std::string path = dir.Path("key.tga");
  WriteBytes(path, file);
  // Red and blue are both full in this key, so it matches the magenta texel whichever of the two
  // comes first.
  INT key = 0x00FF00FF;
  ASSERT_EQ(0, ZMR_CreateTexture(nullptr, &tex, &path[0], nullptr, &key, nullptr));
  EXPECT_EQ((UINT)GL_RGBA, tex->GetFormat());
  EXPECT_EQ((UINT)GL_UNSIGNED_SHORT_5_5_5_1, tex->GetType());
  EXPECT_EQ(0x00FF00FFu, tex->GetImgC());

  Clear(0, 0, 1);
  glEnable(GL_ALPHA_TEST);
  // The keyed texel must have alpha 0 to be rejected here and leave the blue clear colour visible.
  // The green one has alpha 1 and passes.
  glAlphaFunc(GL_GREATER, 0.5f);
  DrawFullScreen();
  EXPECT_EQ(BLUE, At(0, 0, 2, 1));
  EXPECT_EQ(GREEN, At(1, 0, 2, 1));
}

TEST_F(TextureGl, FourBitAlphaBlends) {
  Bytes file = TgaHeader(2, 2, 1, 32, 8);
  file.insert(file.end(), {0, 0, 255, 0, 0, 0, 255, 255});  // transparent red, opaque red
  std::string path = dir.Path("a.tga");
  WriteBytes(path, file);
  ASSERT_EQ(0, ZMR_CreateTexture(nullptr, &tex, &path[0], nullptr, nullptr, nullptr));
  EXPECT_EQ((UINT)GL_UNSIGNED_SHORT_4_4_4_4, tex->GetType());

  Clear(0, 1, 0);
  glEnable(GL_BLEND);
  // With alpha 0 the result is all background, green, and with alpha 1 all texture, red. Both ends
  // survive the reduction to four bits.
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  DrawFullScreen();
  EXPECT_EQ(GREEN, At(0, 0, 2, 1));
  EXPECT_EQ(RED, At(1, 0, 2, 1));
}

TEST_F(TextureGl, RecordOfOddWidthUploadsWithoutShear) {
  // 3 x 2 at 16 bits: 6-byte rows, which GL's default 4-byte alignment would shear.
  uint16_t px[] = {0xF800, 0x07E0, 0x001F,   // bottom: red, green, blue
                   0xFFFF, 0x001F, 0xF800};  // top: white, blue, red
  ZMR_IMAGE_DATA rec = {GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 3, 2, 2, 0, reinterpret_cast<BYTE*>(px)};
  ASSERT_EQ(0, ZMR_CreateTexture(nullptr, &tex, nullptr, &rec, nullptr, nullptr));
  EXPECT_EQ(3u, tex->GetImgW());
  EXPECT_STREQ("", tex->GetName());

  Clear(0, 0, 0);
  DrawFullScreen();
  const Rgba expect[2][3] = {{RED, GREEN, BLUE}, {WHITE, BLUE, RED}};
  for (int row = 0; row < 2; ++row)
    for (int col = 0; col < 3; ++col)
      EXPECT_EQ(expect[row][col], At(col, row, 3, 2)) << col << "," << row;
  GLint alignment = 0;
  glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
  // The upload of 6-byte rows must put back GL's default alignment of 4, or later uploads would
  // inherit the change.
  EXPECT_EQ(4, alignment);
}

TEST_F(TextureGl, EmptyTextureTakesTheFrameBuffer) {
  INT w = SCN_W, h = SCN_H;
  ASSERT_EQ(0, ZMR_CreateTexture(nullptr, &tex, nullptr, nullptr, &w, &h));
  EXPECT_EQ((UINT)GL_RGB, tex->GetFormat());
  EXPECT_EQ((UINT)GL_UNSIGNED_BYTE, tex->GetType());
  EXPECT_EQ(3u, tex->GetImgD());
  EXPECT_EQ(0u, tex->GetImgC());

  // Left half red, right half blue, then copied and drawn over a cleared screen.
  Clear(0, 0, 1);
  glEnable(GL_SCISSOR_TEST);
  // The scissor box also limits glClear, so the next clear paints only the left 160 columns red.
  glScissor(0, 0, SCN_W / 2, SCN_H);
  Clear(1, 0, 0);
  // If the scissor stayed on, the green clear and the draw would miss the right half, and the old
  // blue there would pass for the texture's.
  glDisable(GL_SCISSOR_TEST);
  EXPECT_EQ(0, tex->CopyTexImage2D());
  Clear(0, 1, 0);
  DrawFullScreen();
  EXPECT_EQ(RED, At(0, 0, 2, 1));
  EXPECT_EQ(BLUE, At(1, 0, 2, 1));
}

TEST_F(TextureGl, SizeWarningAbove512By512) {
  struct Case {
    INT w, h;
    bool warns;
  } cases[] = {{512, 512, false}, {513, 512, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.w);
    INT w = c.w, h = c.h;
    testing::internal::CaptureStdout();
    EXPECT_EQ(0, ZMR_CreateTexture(nullptr, &tex, nullptr, nullptr, &w, &h));
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(c.warns, out.find("File size is out of bounds.\n Only can be operating in PC.\n") !=
                           std::string::npos)
        << out;
    EXPECT_NE(nullptr, tex);
    ZMR_DestroyTexture(&tex);
  }
}

TEST_F(TextureGl, BindTextureSetsOrClearsTheStage) {
  INT w = 4, h = 4;
  ASSERT_EQ(0, ZMR_CreateTexture(nullptr, &tex, nullptr, nullptr, &w, &h));
  // The arguments are mode, wrap S, wrap T, minifying and magnifying filter. The two wraps differ
  // and so do the two filters, so a swapped pair would show.
  EXPECT_EQ(0, tex->BindTexture(GL_MODULATE, GL_REPEAT, GL_CLAMP_TO_EDGE, GL_NEAREST, GL_LINEAR));
  GLint v = 0;
  EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &v);
  EXPECT_EQ((GLint)tex->GetId(), v);
  glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &v);
  EXPECT_EQ(GL_MODULATE, v);
  const GLenum names[] = {GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T, GL_TEXTURE_MIN_FILTER,
                          GL_TEXTURE_MAG_FILTER};
  const GLint values[] = {GL_REPEAT, GL_CLAMP_TO_EDGE, GL_NEAREST, GL_LINEAR};
  for (int i = 0; i < 4; ++i) {
    glGetTexParameteriv(GL_TEXTURE_2D, names[i], &v);
    EXPECT_EQ(values[i], v) << i;
  }

  EXPECT_EQ(0, tex->BindTexture(0, GL_REPEAT, GL_REPEAT, GL_NEAREST, GL_NEAREST));
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &v);
  EXPECT_EQ(0, v);
}

TEST_F(TextureGl, OwnedTextureIsNotDestroyed) {
  INT w = 2, h = 2;
  ASSERT_EQ(0, ZMR_CreateTexture(nullptr, &tex, nullptr, nullptr, &w, &h));
  EXPECT_EQ(nullptr, tex->GetOwner());
  int owner = 0;
  tex->SetOwner(&owner);
  // While an owner is set, destruction is refused with -1, and both the pointer and the GL texture
  // stay as they were.
  EXPECT_EQ(-1, ZMR_DestroyTexture(&tex));
  ASSERT_NE(nullptr, tex);
  EXPECT_TRUE(glIsTexture(tex->GetId()));
  tex->SetOwner(nullptr);
  // The id is saved because a successful destroy sets tex to null.
  GLuint id = tex->GetId();
  EXPECT_EQ(0, ZMR_DestroyTexture(&tex));
  EXPECT_EQ(nullptr, tex);
  EXPECT_FALSE(glIsTexture(id));
  EXPECT_EQ(0, ZMR_DestroyTexture(&tex));
}

TEST_F(TextureGl, FailuresLeaveNoTexture) {
  std::string missing = dir.Path("none.png");
  INT w = 8;
  // A non-null start value shows that the failing call itself resets the pointer. It must not
  // survive, as TearDown would pass it on to be destroyed.
  tex = reinterpret_cast<PZMR_TEXTURE>(1);
  // A width without a height is not enough to make an empty texture.
  EXPECT_EQ(ZMR_ECREATE, ZMR_CreateTexture(nullptr, &tex, nullptr, nullptr, &w, nullptr));
  EXPECT_EQ(nullptr, tex);
  testing::internal::CaptureStdout();
  EXPECT_EQ(ZMR_EFILE, ZMR_CreateTexture(nullptr, &tex, &missing[0], nullptr, nullptr, nullptr));
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(std::string::npos, out.find("Image Failed: " + missing));
  EXPECT_NE(std::string::npos, out.find("Load Texture Failed\n"));
  EXPECT_EQ(nullptr, tex);

  CZmrTexture unnamed;
  EXPECT_EQ(-1, unnamed.CopyTexImage2D());
}

}  // namespace
