// A program built against an installed kit: it includes every public header and calls
// something from each, and prints "consumer ok" when every answer is the documented one.
#include <cstdio>
#include <string>

#include "ZMR_Base.h"
#include "ZMR_GL.h"
#include "ZMR_Image.h"
#include "ZMR_Math.h"
#include "ZMR_Type.h"
#include "ZMR_Util.h"
#include "ZMR_Version.h"
#include "ZMX_Base.h"
#include "ZMX_Input.h"
#include "ZMX_Network.h"
#include "zmr_app.h"

namespace {

int g_failures = 0;

void Expect(bool ok, const char* what) {
  if (!ok) {
    printf("FAILED: %s\n", what);
    ++g_failures;
  }
}

// The frame is only constructed: opening a window is the template's job.
class CConsumerApp : public CAppZmr {
 public:
  const char* Title() const { return m_sTitle; }
};

}  // namespace

// argv[1]: a folder the program may write into.
int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const std::string scratch = argv[1];

  INT version = 0;  // ZMR_Base.h, ZMR_Version.h
  Expect(ZMR_GetVersion(&version, nullptr) == 0 && version == ZMR_VERSION && version == 0x20000 &&
             std::string(ZMR_VERSION_STRING) == "2.0.0",
         "ZMR_GetVersion");

  ZMR_FLOAT3 rec = {1, 2, 3};  // ZMR_Type.h
  Expect(sizeof(rec) == 12 && ZMR_ECREATE == (INT)0xF0000002, "ZMR_Type records and codes");

  ZMXVECTOR3 eye(0, 0, 0), at(0, 1, 0), up(0, 0, 1);  // ZMR_Math.h
  ZMXMATRIX view;
  view.LookAtLH(&eye, &at, &up);
  ZMXVECTOR3 v(3, 4, 0);
  Expect(ZMXVec3Length(&v) == 5.0f && view._44 == 1.0f, "ZMR_Math vectors and matrices");

  Expect(KzStr_CompareNoCase("Ase Txt", "ASE TXT") == 0, "KzStr_CompareNoCase");  // ZMR_Util.h

  // ZMR_Image.h: a 2 x 1 texture file written and read back.
  const std::string qmtf = scratch + "/consumer.qmtf";
  const unsigned short pixels[2] = {0xF800, 0x07E0};
  Expect(KzImg_SaveQmt(pixels, ZMR_IMG_FMT_RGB, ZMR_IMG_TYPE_565, 2, 1, 2, 0, qmtf.c_str()) == 0,
         "KzImg_SaveQmt");
  BYTE* read = nullptr;
  INT fmt = 0, type = 0, w = 0, h = 0, d = 0, key = 0;
  Expect(KzImg_LoadQmt(&read, &fmt, &type, &w, &h, &d, &key, qmtf.c_str()) == 0 && w == 2 &&
             h == 1 && d == 2 && type == ZMR_IMG_TYPE_565 && read &&
             ((unsigned short*)read)[0] == 0xF800,
         "KzImg_LoadQmt");
  KzImg_Free(read);

  IZMX_Model* model = nullptr;  // ZMX_Base.h
  Expect(
      ZMX_CreateModel("No Such Kind", &model, nullptr, nullptr, nullptr, nullptr) == ZMR_ECREATE &&
          !model,
      "ZMX_CreateModel refuses an unknown kind");
  Expect(ZMX_DestroyModel(&model) == 0, "ZMX_DestroyModel");

  PZMX_INPUT input = nullptr;  // ZMX_Input.h
  Expect(ZMX_DestroyInput(&input) == 0, "ZMX_DestroyInput");

  CConsumerApp app;  // zmr_app.h
  Expect(g_pApp == &app && std::string(app.Title()) == "ZMR_Tutorial", "CAppZmr");

  Expect(ZMX_NetDeviceOpen() >= 0, "ZMX_NetDeviceOpen");  // ZMX_Network.h
  ZMX_NetDeviceClose();

  // ZMR_GL.h: the GL names of the build this kit was installed from, with no define given,
  // and its functions linked through the kit's package alone. With no current context the
  // system's GL answers no error; glReadPixels is linked, not called.
  Expect(GL_TRIANGLES == 4 && GL_FIXED == 0x140C, "ZMR_GL.h");
  void (*volatile readPixels)(GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void*) = glReadPixels;
  Expect(readPixels != nullptr && glGetError() == GL_NO_ERROR, "GL through ZMR_GL.h");
  // An OpenGL ES 1.1 entry point that desktop GL 1.1 lacks: the desktop build's layer serves it.
  void (*volatile orthox)(GLfixed, GLfixed, GLfixed, GLfixed, GLfixed, GLfixed) = glOrthox;
  Expect(orthox != nullptr, "glOrthox through ZMR_GL.h");

  if (g_failures) return 1;
  printf("consumer ok\n");
  return 0;
}
