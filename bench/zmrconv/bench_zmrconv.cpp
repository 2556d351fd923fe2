// The converter on the real glTF, FBX, COLLADA and OBJ files of tests/data/assets: its
// whole conversion (import, build, the three model files) against Assimp's import alone,
// which shows what the converter adds; and what a game gains by shipping the binary
// model: the kit's load of the converted .asb against Assimp's import of the source. The
// machine may be shared: compare within one run, with
//   --benchmark_repetitions=15 --benchmark_enable_random_interleaving=true
//   --benchmark_report_aggregates_only=true
#include "bench_run.h"
#include <unistd.h>

#include <assimp/Importer.hpp>
#include <assimp/scene.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "ZMX_Base.h"
#include "model/ase/zmx_ase_build.h"
#include "model/files/zmx_model_files.h"
#include "zmrconv_import.h"

namespace fs = std::filesystem;

namespace {

const char* const kFiles[] = {
    "glTF2/BoxTextured-glTF-Binary/BoxTextured.glb",
    "FBX/cubes_with_names.fbx",
    "Collada/duck.dae",
    "Collada/anims_with_full_rotations_between_keys.DAE",
    "OBJ/spider.obj",
};

// Runs in the file's folder, as the converter does; the model files go to out.
struct Place {
  std::string sName, sOut;
  explicit Place(const std::string& file, const std::string& out) {
    fs::path p = fs::path(ZMR_TESTDATA) / "assets" / file;
    if (chdir(p.parent_path().c_str()) != 0) abort();
    sName = p.filename().string();
    sOut = out + "/" + p.stem().string();
  }
};

std::string OutDir() {
  static std::string dir = [] {
    char tmpl[] = "/tmp/zmrconv_bench_XXXXXX";
    if (!mkdtemp(tmpl)) abort();
    return std::string(tmpl);
  }();
  return dir;
}

// Import, build and the three files, as zmrconv makes them.
bool Convert(const Place& at) {
  ZmrConvImport imp;
  if (!ZmrConv_Import(at.sName, "", &imp).empty()) return false;
  ZMXASE_HEADER header;
  ZMXASE_MTL* mtl = nullptr;
  ZMXASE_GEO* geo = nullptr;
  if (ZmxAse_Build(imp.scene, &header, &mtl, &geo) < 0) return false;
  bool ok = ZmxCnf_Write((at.sOut + "Cnf.txt").c_str(), header, geo) == 0 &&
            ZmxAsb_Write((at.sOut + ".asb").c_str(), header, mtl, geo) == 0 &&
            ZmxAst_Write((at.sOut + ".ast").c_str(), header, mtl, geo) == 0;
  delete[] mtl;
  delete[] geo;
  return ok;
}

void BM_AssimpImport(benchmark::State& state, const char* file) {
  Place at(file, OutDir());
  for (auto _ : state) {
    Assimp::Importer importer;
    const aiScene* s = importer.ReadFile(at.sName, ZmrConv_ImportFlags());
    if (!s) state.SkipWithError(importer.GetErrorString());
    benchmark::DoNotOptimize(s);
  }
}

void BM_Convert(benchmark::State& state, const char* file) {
  Place at(file, OutDir());
  for (auto _ : state)
    if (!Convert(at)) state.SkipWithError("conversion failed");
}

void BM_LoadAsb(benchmark::State& state, const char* file) {
  Place at(file, OutDir());
  if (!Convert(at)) state.SkipWithError("conversion failed");
  const std::string asb = at.sOut + ".asb";
  for (auto _ : state) {
    IZMX_Model* model = nullptr;
    if (ZMX_CreateModel("Ase Bin", &model, nullptr, (ZMR_HANDLE)asb.c_str(), nullptr, nullptr) < 0)
      state.SkipWithError("load failed");
    ZMX_DestroyModel(&model);
  }
}

const bool kRegistered = [] {
  for (const char* file : kFiles) {
    std::string name = fs::path(file).filename().string();
    benchmark::RegisterBenchmark(("AssimpImport/" + name).c_str(), BM_AssimpImport, file)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("Convert/" + name).c_str(), BM_Convert, file)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("LoadAsb/" + name).c_str(), BM_LoadAsb, file)
        ->Unit(benchmark::kMicrosecond);
  }
  return true;
}();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  const int status = ZmrBench_Run();
  std::error_code ec;
  fs::remove_all(OutDir(), ec);
  return status;
}
