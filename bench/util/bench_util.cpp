// String routines as the ASE reader and the loaders use them, and a directory walk.
#include "bench_run.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "ZMR_Util.h"

namespace {

// One keyword match of the ASE reader: a line against a keyword prefix.
void BM_CompareNoCaseN(benchmark::State& state) {
  const char* line = "*MESH_VERTEX_LIST {";
  for (auto _ : state)
    benchmark::DoNotOptimize(KzStr_CompareNoCaseN(line, "*mesh_vertex_list", 17));
}
BENCHMARK(BM_CompareNoCaseN);

void BM_SplitPath(benchmark::State& state) {
  char drive[KZSTR_DRIVE_MAX], dir[KZSTR_DIR_MAX], name[KZSTR_NAME_MAX], ext[KZSTR_EXT_MAX];
  for (auto _ : state) {
    KzStr_SplitPath("../../media/model/textures/mong_body.png", drive, dir, name, ext);
    benchmark::DoNotOptimize(ext[0]);
  }
}
BENCHMARK(BM_SplitPath);

// A tree of 10 directories holding 10 files each.
void BM_TreeList(benchmark::State& state) {
  char root[] = "/tmp/kzbenchXXXXXX";
  if (!mkdtemp(root)) {
    state.SkipWithError("no scratch folder");
    return;
  }
  for (int d = 0; d < 10; ++d) {
    std::string dir = std::string(root) + "/d" + std::to_string(d);
    KzFile_MakeDir(dir.c_str());
    for (int f = 0; f < 10; ++f)
      if (FILE* fp = fopen((dir + "/f" + std::to_string(f) + ".png").c_str(), "w")) fclose(fp);
  }
  for (auto _ : state) {
    KZFILE_NODE* head = nullptr;
    KzFile_CreateTreeList(&head, root);
    KzFile_DestroyList(&head);
  }
  system((std::string("rm -rf ") + root).c_str());
}
BENCHMARK(BM_TreeList)->Unit(benchmark::kMicrosecond);

}  // namespace

ZMR_BENCHMARK_MAIN()
