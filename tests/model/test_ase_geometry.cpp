// What is drawn against what the file holds: every drawn triangle of every real ASE file
// and of the fixtures, taken back to scene space with its node's world matrix at rest,
// must sit on the file's own MESH_VERTEX positions for that face and carry the file's
// MESH_TVERT u, v.
#include <algorithm>
#include <cmath>
#include <filesystem>

#include "ase_text.h"
#include "model_fixture.h"

namespace fs = std::filesystem;

namespace {

// Every ASE file of the real suite and of the fixtures.
std::vector<std::string> GeometryFiles() {
  std::vector<std::string> files;
  for (const char* root : {ZMR_TESTDATA "/ase", ZMR_SOURCE_DIR "/tests/model/fixtures"}) {
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(root)) {
      std::string ext = e.path().extension().string();
      std::transform(ext.begin(), ext.end(), ext.begin(), ::tolower);
      if (e.is_regular_file() && ext == ".ase") files.push_back(e.path().string());
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}

// The largest coordinate of a mesh, at least 1: errors are measured against it.
float Extent(const AseTextMesh& f) {
  float e = 1;
  for (auto& kv : f.vtx)
    for (float c : kv.second) e = std::max(e, std::fabs(c));
  return e;
}

bool Has(const std::map<int, std::vector<float>>& m, int i, int count) {
  return i >= 0 && i < count && m.count(i);
}

class DrawnGeometry : public ::testing::TestWithParam<std::string> {};

TEST_P(DrawnGeometry, EveryCornerWhereTheFilePutsIt) {
  ScratchDir dir;
  const std::string copy = dir / fs::path(GetParam()).filename().string();
  fs::copy_file(GetParam(), copy);
  const std::vector<AseTextMesh> file = AseTextMeshes(ReadText(copy));
  CZmxAseTxt* m = LoadTxt(copy);
  ASSERT_NE(m, nullptr);
  ASSERT_EQ(m->m_Header.nGeo, (INT)file.size());

  for (INT i = 0; i < m->m_Header.nGeo; ++i) {
    const ZMXASE_GEO& g = m->m_pGeo[i];
    const AseTextMesh& f = file[i];
    SCOPED_TRACE(std::string("geometry ") + std::to_string(i) + " " + g.sName);
    // The faces the file lets draw, in file order: all corners named and present.
    const bool uv = g.nFVF == ZMXASE_FVF_POSTEX;
    const int nFace = uv ? std::min(f.nFce, f.nTfce) : g.nFVF == ZMXASE_FVF_POS ? f.nFce : 0;
    std::vector<int> drawable;
    for (int j = 0; j < nFace; ++j) {
      if (!f.fce.count(j) || (uv && !f.tfce.count(j))) continue;
      bool ok = true;
      for (int k = 0; k < 3; ++k) {
        ok = ok && Has(f.vtx, f.fce.at(j)[k], f.nVtx);
        ok = ok && (!uv || Has(f.tvtx, f.tfce.at(j)[k], f.nTvtx));
      }
      if (ok) drawable.push_back(j);
    }
    ASSERT_EQ(g.nRfce, (INT)drawable.size());

    const float tol = 2e-4f * Extent(f);
    int wrongPos = 0, wrongUv = 0;
    std::string first;
    for (INT k = 0; k < g.nRfce; ++k) {
      const int j = drawable[k];
      const uint16_t corner[3] = {g.pRfce[k].a, g.pRfce[k].b, g.pRfce[k].c};
      for (int c = 0; c < 3; ++c) {
        ASSERT_LT(corner[c], g.nRvtx);
        const FLOAT* v = (const FLOAT*)((const BYTE*)g.pRvtx + (size_t)corner[c] * g.nStrd);
        ZMXVECTOR3 p(v[0], v[1], v[2]), scene;
        g.mtW.TransformCoord(&scene, &p);
        const std::vector<float>& want = f.vtx.at(f.fce.at(j)[c]);
        float err = std::max({std::fabs(scene.x - want[0]), std::fabs(scene.y - want[1]),
                              std::fabs(scene.z - want[2])});
        bool badPos = !(err <= tol), badUv = false;
        if (uv) {
          const std::vector<float>& t = f.tvtx.at(f.tfce.at(j)[c]);
          badUv = v[3] != t[0] || v[4] != t[1];
        }
        wrongPos += badPos;
        wrongUv += badUv;
        if ((badPos || badUv) && first.empty())
          first = "face " + std::to_string(j) + " corner " + std::to_string(c) + ": drawn at (" +
                  std::to_string(scene.x) + ", " + std::to_string(scene.y) + ", " +
                  std::to_string(scene.z) + "), the file has (" + std::to_string(want[0]) + ", " +
                  std::to_string(want[1]) + ", " + std::to_string(want[2]) + ")";
      }
    }
    EXPECT_EQ(wrongPos, 0) << "corners out of place of " << 3 * g.nRfce << "; " << first;
    EXPECT_EQ(wrongUv, 0) << "corners with another u, v; " << first;
  }
  Unload(m);
}

INSTANTIATE_TEST_SUITE_P(Files, DrawnGeometry, testing::ValuesIn(GeometryFiles()),
                         [](const testing::TestParamInfo<std::string>& info) {
                           std::string n = fs::path(info.param).filename().string();
                           for (char& c : n)
                             if (!isalnum((unsigned char)c)) c = '_';
                           return n;
                         });

}  // namespace
