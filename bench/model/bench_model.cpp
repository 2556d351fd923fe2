// Loading an ASE scene: the general importer of the assimp library (no post-processing)
// against the kit's text loader (the parser and builder alone; through the factory with
// the side files' writes blocked; and with its three side files written) and its binary
// model file, beside the floor of that (reading the same bytes and copying them once), on
// the largest real scenes at hand and a generated one of about 200,000 faces (the next
// largest real one, plant1.ase, crashes the importer). Also counts the allocations of one
// FrameMove. The machine may be shared: compare within one run, with
//   --benchmark_repetitions=15 --benchmark_enable_random_interleaving=true
//   --benchmark_report_aggregates_only=true
//
// --series=<file.csv> instead loads a real scene with its geometry blocks repeated 1, 4, 16
// and 64 times, as text, binary and through assimp, each size in a process of its own,
// and prints (and writes as CSV) the median time and the peak memory of each; plot it
// with bench/model/plot_series.py.
#include "bench_run.h"

#include <assimp/cimport.h>
#include <assimp/scene.h>

#include <fcntl.h>
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "ZMX_Base.h"
#include "model/ase/zmx_ase_build.h"
#include "model/ase/zmx_ase_scene.h"
#include "model/zmx_model.h"
#include "util/zmr_util_local.h"

namespace fs = std::filesystem;

static std::atomic<long> g_nNew{0};

void* operator new(size_t n) {
  ++g_nNew;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }

namespace {

// Four textured, animated 160 x 160 grids (204,800 faces), written as an exporter does,
// face and vertex normals included.
void WriteGrid(const std::string& path) {
  const int Q = 160, N = Q + 1;
  FILE* fp = fopen(path.c_str(), "w");
  if (!fp) abort();
  fprintf(
      fp,
      "*3DSMAX_ASCIIEXPORT\t200\n*COMMENT \"generated grid scene\"\n"
      "*SCENE {\n\t*SCENE_FILENAME \"grid.max\"\n\t*SCENE_FIRSTFRAME 0\n\t*SCENE_LASTFRAME 100\n"
      "\t*SCENE_FRAMESPEED 30\n\t*SCENE_TICKSPERFRAME 160\n}\n"
      "*MATERIAL_LIST {\n\t*MATERIAL_COUNT 1\n\t*MATERIAL 0 {\n\t\t*MATERIAL_NAME \"grid\"\n"
      "\t\t*MAP_DIFFUSE {\n\t\t\t*MAP_NAME \"grid\"\n\t\t\t*BITMAP "
      "\"C:\\maps\\grid.png\"\n\t\t}\n\t}\n}\n");
  for (int g = 0; g < 4; ++g) {
    const float ox = 200.0f * g;
    fprintf(fp,
            "*GEOMOBJECT {\n\t*NODE_NAME \"Grid%d\"\n\t*NODE_TM {\n\t\t*NODE_NAME \"Grid%d\"\n"
            "\t\t*TM_ROW0 1.0000\t0.0000\t0.0000\n\t\t*TM_ROW1 0.0000\t1.0000\t0.0000\n"
            "\t\t*TM_ROW2 0.0000\t0.0000\t1.0000\n\t\t*TM_ROW3 %.4f\t0.0000\t0.0000\n\t}\n"
            "\t*MESH {\n\t\t*TIMEVALUE 0\n\t\t*MESH_NUMVERTEX %d\n\t\t*MESH_NUMFACES %d\n"
            "\t\t*MESH_VERTEX_LIST {\n",
            g, g, ox, N * N, 2 * Q * Q);
    for (int i = 0; i < N * N; ++i)
      fprintf(fp, "\t\t\t*MESH_VERTEX %5d\t%.4f\t%.4f\t%.4f\n", i, ox + i % N, (float)(i / N),
              0.01f * (i % 7));
    fprintf(fp, "\t\t}\n\t\t*MESH_FACE_LIST {\n");
    auto corner = [&](int f, int k) {
      int q = f / 2, x = q % Q, y = q / Q, v = y * N + x;
      static const int lo[3] = {0, 1, N + 1}, hi[3] = {0, N + 1, N};
      return v + (f % 2 ? hi[k] : lo[k]);
    };
    for (int f = 0; f < 2 * Q * Q; ++f)
      fprintf(fp,
              "\t\t\t*MESH_FACE %5d:    A: %5d B: %5d C: %5d AB:    1 BC:    1 CA:    0\t "
              "*MESH_SMOOTHING 1 \t*MESH_MTLID 0\n",
              f, corner(f, 0), corner(f, 1), corner(f, 2));
    fprintf(fp, "\t\t}\n\t\t*MESH_NUMTVERTEX %d\n\t\t*MESH_TVERTLIST {\n", N * N);
    for (int i = 0; i < N * N; ++i)
      fprintf(fp, "\t\t\t*MESH_TVERT %d\t%.4f\t%.4f\t0.0000\n", i, (float)(i % N) / Q,
              (float)(i / N) / Q);
    fprintf(fp, "\t\t}\n\t\t*MESH_NUMTVFACES %d\n\t\t*MESH_TFACELIST {\n", 2 * Q * Q);
    for (int f = 0; f < 2 * Q * Q; ++f)
      fprintf(fp, "\t\t\t*MESH_TFACE %d\t%d\t%d\t%d\n", f, corner(f, 0), corner(f, 1),
              corner(f, 2));
    fprintf(fp, "\t\t}\n\t\t*MESH_NUMCVERTEX 0\n\t\t*MESH_NORMALS {\n");
    for (int f = 0; f < 2 * Q * Q; ++f) {
      fprintf(fp, "\t\t\t*MESH_FACENORMAL %d\t0.0000\t0.0000\t1.0000\n", f);
      for (int k = 0; k < 3; ++k)
        fprintf(fp, "\t\t\t\t*MESH_VERTEXNORMAL %d\t0.0000\t0.0000\t1.0000\n", corner(f, k));
    }
    fprintf(fp,
            "\t\t}\n\t}\n\t*PROP_MOTIONBLUR 0\n\t*PROP_CASTSHADOW 1\n\t*PROP_RECVSHADOW 1\n"
            "\t*TM_ANIMATION {\n\t\t*NODE_NAME \"Grid%d\"\n\t\t*CONTROL_POS_TRACK {\n",
            g);
    for (int k = 0; k <= 100; k += 10)
      fprintf(fp, "\t\t\t*CONTROL_POS_SAMPLE %d\t%.4f\t0.0000\t%.4f\n", k * 160, ox, 0.5f * k);
    fprintf(fp, "\t\t}\n\t\t*CONTROL_ROT_TRACK {\n");
    for (int k = 0; k <= 100; k += 10)
      fprintf(fp, "\t\t\t*CONTROL_ROT_SAMPLE %d\t0.0000\t0.0000\t1.0000\t0.0500\n", k * 160);
    fprintf(fp, "\t\t}\n\t}\n\t*MATERIAL_REF 0\n}\n");
  }
  fclose(fp);
}

void AssimpImport(benchmark::State& state, std::string path) {
  for (auto _ : state) {
    const aiScene* scene = aiImportFile(path.c_str(), 0);
    if (!scene) {
      state.SkipWithError(aiGetErrorString());
      break;
    }
    aiReleaseImport(scene);
  }
}

void TxtParseOnly(benchmark::State& state, std::string path) {
  for (auto _ : state) {
    ZmrFileMap file;
    ZMXASE_SCN scene;
    ZMXASE_HEADER h;
    ZMXASE_MTL* mtl = nullptr;
    ZMXASE_GEO* geo = nullptr;
    if (file.Open(path.c_str(), (size_t)1 << 30) < 0 ||
        ZmxAse_Parse((const char*)file.Data(), file.Size(), &scene) < 0 ||
        ZmxAse_Build(std::move(scene), &h, &mtl, &geo) < 0) {
      state.SkipWithError("parse failed");
      break;
    }
    delete[] mtl;
    delete[] geo;
  }
}

void Load(benchmark::State& state, const char* kind, std::string path) {
  for (auto _ : state) {
    IZMX_Model* m = nullptr;
    if (ZMX_CreateModel(kind, &m, nullptr, (void*)path.c_str()) != 0) {
      state.SkipWithError("load failed");
      break;
    }
    ZMX_DestroyModel(&m);
  }
}

void FrameMove(benchmark::State& state, std::string asb) {
  IZMX_Model* m = nullptr;
  if (ZMX_CreateModel("Ase Bin", &m, nullptr, (void*)asb.c_str()) != 0) {
    state.SkipWithError("load failed");
    return;
  }
  DOUBLE step = 1.0 / 60;
  long before = g_nNew;
  for (auto _ : state) {
    m->SetAttrib(ZMXMODEL_ADVANCE_TIME, &step);
    m->FrameMove();
  }
  state.counters["allocs"] =
      benchmark::Counter((double)(g_nNew - before), benchmark::Counter::kAvgIterations);
  ZMX_DestroyModel(&m);
}

// The floor of a binary load: the file's bytes read into a fresh block and copied once
// into another, as a loader that reads and then copies into its arrays must at least do.
void AsbFloor(benchmark::State& state, std::string path) {
  for (auto _ : state) {
    int fd = open(path.c_str(), O_RDONLY);
    if (fd < 0) {
      state.SkipWithError("cannot open");
      break;
    }
    size_t size = (size_t)lseek(fd, 0, SEEK_END);
    BYTE* read = (BYTE*)malloc(size);
    BYTE* copy = (BYTE*)malloc(size);
    if (pread(fd, read, size, 0) != (ssize_t)size) state.SkipWithError("short read");
    memcpy(copy, read, size);
    benchmark::DoNotOptimize(copy);
    free(read);
    free(copy);
    close(fd);
  }
}

// A copy of the scene in a folder of its own where directories stand in the way of its
// three side files, so that a text load writes none of them.
std::string WithSideFilesBlocked(const std::string& path) {
  const fs::path src(path);
  const fs::path dir = src.parent_path() / ("blocked_" + src.stem().string());
  fs::create_directories(dir);
  const fs::path copy = dir / src.filename();
  fs::copy_file(src, copy, fs::copy_options::overwrite_existing);
  for (const char* tail : {".asb", ".ast", "Cnf.txt"})
    fs::create_directories(dir / (src.stem().string() + tail));
  return copy.string();
}

INT FaceCount(const std::string& path) {
  IZMX_Model* m = nullptr;
  if (ZMX_CreateModel("Ase Txt", &m, nullptr, (void*)path.c_str()) != 0) return -1;
  const CZmxAseTxt* t = dynamic_cast<CZmxAseTxt*>(m);
  INT n = 0;
  for (INT i = 0; i < t->m_Header.nGeo; ++i) n += t->m_pGeo[i].nRfce;
  ZMX_DestroyModel(&m);
  return n;
}

// ---- the size series ----

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The text with its top-level geometry blocks appended times - 1 more times.
std::string RepeatGeometry(const std::string& text, int times) {
  std::string blocks;
  std::istringstream in(text);
  std::string line;
  int depth = 0;
  bool inGeo = false;
  while (std::getline(in, line)) {
    size_t a = line.find_first_not_of(" \t");
    size_t b = line.find_last_not_of(" \t\r");
    std::string t = a == std::string::npos ? "" : line.substr(a, b - a + 1);
    if (depth == 0 && t.rfind("*GEOMOBJECT {", 0) == 0) inGeo = true;
    if (inGeo) blocks += line + "\n";
    if (!t.empty() && t[0] == '}')
      --depth;
    else if (!t.empty() && t.back() == '{')
      ++depth;
    if (depth == 0) inGeo = false;
  }
  std::string out = text;
  for (int i = 1; i < times; ++i) out += blocks;
  return out;
}

long StatusKb(const char* field) {
  std::ifstream in("/proc/self/status");
  for (std::string line; std::getline(in, line);)
    if (line.rfind(field, 0) == 0) return atol(line.c_str() + strlen(field));
  return -1;
}

bool LoadOnce(const char* kind, const std::string& path) {
  if (!strcmp(kind, "assimp")) {
    const aiScene* scene = aiImportFile(path.c_str(), 0);
    aiReleaseImport(scene);
    return scene != nullptr;
  }
  IZMX_Model* m = nullptr;
  bool ok = ZMX_CreateModel(kind, &m, nullptr, (void*)path.c_str()) == 0;
  ZMX_DestroyModel(&m);
  return ok;
}

// Runs what() in a process of its own and returns the double it gives; false when the
// process fails.
template <class F>
bool InChild(F what, double* out) {
  int fds[2];
  if (pipe(fds) != 0) return false;
  fflush(stdout);
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    double v = 0;
    bool ok = what(&v);
    _exit(ok && write(fds[1], &v, sizeof(v)) == (ssize_t)sizeof(v) ? 0 : 1);
  }
  close(fds[1]);
  bool ok = read(fds[0], out, sizeof(*out)) == (ssize_t)sizeof(*out);
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return ok && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The median time of reps loads of path as kind (ms), and the peak memory that one load
// adds (MiB), each in a process of its own. For the peak, large blocks are mapped and
// freed ones given back, so that the peak is the load's own and not memory the parent
// left in its heap.
bool Measure(const char* kind, const std::string& path, int reps, double* ms, double* peakMb) {
  return InChild(
             [&](double* v) {
               std::vector<double> t;
               for (int i = 0; i < reps; ++i) {
                 auto t0 = std::chrono::steady_clock::now();
                 if (!LoadOnce(kind, path)) return false;
                 t.push_back(std::chrono::duration<double, std::milli>(
                                 std::chrono::steady_clock::now() - t0)
                                 .count());
               }
               std::sort(t.begin(), t.end());
               *v = t[t.size() / 2];
               return true;
             },
             ms) &&
         InChild(
             [&](double* v) {
               mallopt(M_MMAP_THRESHOLD, 128 << 10);
               mallopt(M_TRIM_THRESHOLD, 128 << 10);
               malloc_trim(0);
               std::ofstream("/proc/self/clear_refs") << "5";  // the peak starts again here
               const long base = StatusKb("VmRSS:");
               if (!LoadOnce(kind, path)) return false;
               *v = (double)(StatusKb("VmHWM:") - base) / 1024;
               return true;
             },
             peakMb);
}

int Series(const std::string& dir, const fs::path& scene, const char* csv) {
  const std::string text = ReadFile(scene.string());
  FILE* out = fopen(csv, "w");
  if (!out) {
    perror(csv);
    return 1;
  }
  fprintf(out, "times,bytes,kind,ms,peak_mb\n");
  printf("%s, geometry blocks repeated:\n%6s %12s %-18s %10s %10s\n", scene.filename().c_str(),
         "times", "bytes", "kind", "ms", "peak MiB");
  for (int times : {1, 4, 16, 64}) {
    const std::string ase = dir + "/series" + std::to_string(times) + ".ase";
    const std::string big = RepeatGeometry(text, times);
    std::ofstream(ase, std::ios::binary) << big;
    const std::string asb = fs::path(ase).replace_extension(".asb").string();
    struct {
      const char* label;
      const char* kind;
      std::string path;
    } runs[] = {// the text load writes the binary file that the next one reads
                {"text", "Ase Txt", ase},
                {"text_no_side_files", "Ase Txt", WithSideFilesBlocked(ase)},
                {"binary", "Ase Bin", asb},
                {"assimp", "assimp", ase}};
    for (auto& r : runs) {
      double ms = 0, mb = 0;
      if (!Measure(r.kind, r.path, times >= 64 ? 5 : times >= 16 ? 9 : 21, &ms, &mb)) {
        fprintf(stderr, "series: %s load of %s failed\n", r.label, r.path.c_str());
        return 1;
      }
      const long long bytes = (long long)fs::file_size(r.path);
      printf("%6d %12lld %-18s %10.3f %10.1f\n", times, bytes, r.label, ms, mb);
      fprintf(out, "%d,%lld,%s,%.4f,%.2f\n", times, bytes, r.label, ms, mb);
    }
  }
  fclose(out);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  char tmpl[] = "/tmp/zmx_model_bench_XXXXXX";
  if (!mkdtemp(tmpl)) return 1;
  const std::string dir = tmpl;
  for (int i = 1; i < argc; ++i) {
    if (strncmp(argv[i], "--series=", 9) == 0) {
      int r = Series(dir,
                     fs::path(ZMR_TESTDATA) /
                         "ase/unvanquished-map-vega/models/mapobjects/vega/console/console.ase",
                     argv[i] + 9);
      fs::remove_all(dir);
      return r;
    }
  }
  const fs::path ase = fs::path(ZMR_TESTDATA) / "ase";
  const char* suite[] = {
      "assimp/models/ASE/MotionCaptureROM.ase",
      "unvanquished-map-vega/models/mapobjects/vega/console/console.ase",
      "unvanquished-map-station15/models/station15/mundo_tree.ase",
  };
  std::vector<std::string> files;
  for (const char* f : suite) {
    std::string copy = dir + "/" + fs::path(f).filename().string();
    fs::copy_file(ase / f, copy);
    files.push_back(copy);
  }
  files.push_back(dir + "/grid200k.ase");
  WriteGrid(files.back());

  for (const std::string& f : files) {
    const std::string name = fs::path(f).stem().string();
    const std::string asb = fs::path(f).replace_extension(".asb").string();
    // The text load writes the binary file that the last case reads.
    printf("%s: %lld bytes, %d faces drawn\n", name.c_str(), (long long)fs::file_size(f),
           FaceCount(f));
    benchmark::RegisterBenchmark(("assimp_import/" + name).c_str(), AssimpImport, f)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("ase_txt_parse_build/" + name).c_str(), TxtParseOnly, f)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("ase_txt_factory_no_side_files/" + name).c_str(), Load, "Ase Txt",
                                 WithSideFilesBlocked(f))
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("ase_txt_with_side_files/" + name).c_str(), Load, "Ase Txt", f)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("ase_bin/" + name).c_str(), Load, "Ase Bin", asb)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("asb_floor/" + name).c_str(), AsbFloor, asb)
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::RegisterBenchmark("frame_move/grid200k", FrameMove, dir + "/grid200k.asb")
      ->Unit(benchmark::kMicrosecond);

  benchmark::Initialize(&argc, argv);
  const int status = ZmrBench_Run();
  fs::remove_all(dir);
  return status;
}
