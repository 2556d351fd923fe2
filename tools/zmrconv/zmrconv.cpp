// zmrconv: converts a game's source assets into the files the kit loads, beside each
// source: an ASE scene, or a glTF, FBX, COLLADA or OBJ scene imported through Assimp, into
// its binary model, text dump and hierarchy file (an imported scene's embedded textures
// beside them), an image into its .qmtf texture file. Each file is converted in its own
// folder, so the names the kit builds are the names checked here, and no output may be a
// file named on the command line.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ZMR_Image.h"
#include "ZMR_Util.h"
#include "ZMX_Base.h"
#include "model/ase/zmx_ase_build.h"
#include "model/files/zmx_model_files.h"
#include "zmrconv_usage.h"  // kUsage, from usage.txt
#if ZMRCONV_IMPORT
#include "zmrconv_import.h"
#endif

namespace {

// The longest file name, folder left out, that the kit's loaders take whole.
const size_t kNameMax = 159;

typedef std::pair<dev_t, ino_t> FileId;

enum EKind { KIND_IMAGE, KIND_ASE, KIND_IMPORT };

struct Job {
  std::string sPath;  // as given
  std::string sDir;   // the folder it is converted in ("." when none)
  std::string sName;  // file name within it
  EKind eKind = KIND_IMAGE;
  std::vector<std::string> outputs;
  std::vector<std::string> notes;  // what the kit cannot draw, the importer's messages
};

struct Options {
  INT colorKey = 0;
  bool bQmtf = false;  // also each imported scene's textures as .qmtf
  std::string sAnim;   // the animation to take from an imported scene; "" the first
};

bool HasExt(const std::string& ext, const char* const* list) {
  for (; *list; ++list)
    if (KzStr_CompareNoCase(ext.c_str(), *list) == 0) return true;
  return false;
}

// Fills the job's folder, name, kind and outputs; a message when the file is not one to convert.
std::string Plan(Job& job) {
  static const char* const kAse[] = {".ase", nullptr};
  static const char* const kImport[] = {".gltf", ".glb", ".fbx", ".dae", ".obj", nullptr};
  static const char* const kImage[] = {".bmp", ".tga", ".png", ".jpg", nullptr};
  size_t slash = job.sPath.find_last_of('/');
  job.sDir = slash == std::string::npos ? "." : job.sPath.substr(0, slash + 1);
  job.sName = slash == std::string::npos ? job.sPath : job.sPath.substr(slash + 1);
  size_t dot = job.sName.find_last_of('.');
  std::string ext = dot == std::string::npos ? "" : job.sName.substr(dot);
  std::string stem = job.sName.substr(0, dot);
  if (HasExt(ext, kAse) || HasExt(ext, kImport)) {
    job.eKind = HasExt(ext, kAse) ? KIND_ASE : KIND_IMPORT;
    job.outputs = {stem + ".asb", stem + ".ast", stem + "Cnf.txt"};
#if !ZMRCONV_IMPORT
    if (job.eKind == KIND_IMPORT)
      return "this zmrconv was built without Assimp: it imports no " + ext;
#endif
  } else if (HasExt(ext, kImage)) {
    job.outputs = {stem + ".qmtf"};
  } else {
    return "not an ASE scene (.ase), a scene to import (.gltf, .glb, .fbx, .dae, .obj) or an "
           "image (.bmp, .tga, .png, .jpg)";
  }
  if (job.sName.size() > kNameMax) return "file name longer than 159 characters";
  return "";
}

typedef std::map<std::string, std::string> Written;  // output by full path -> its source

// "" when outputs may be written in the current folder (here): none of them is a source
// or an output already written by this run for another file.
std::string CheckOutputs(const std::vector<std::string>& outputs, const std::string& here,
                         const std::set<FileId>& sources, const Written& written) {
  struct stat st;
  for (const std::string& out : outputs) {
    auto it = written.find(here + out);
    if (it != written.end()) return out + " was already written for " + it->second;
    if (stat(out.c_str(), &st) == 0 && sources.count(FileId(st.st_dev, st.st_ino)))
      return "would write over " + out + ", which is also a source file";
  }
  return "";
}

// Old outputs go first, so every output found afterwards was written by this run, and an
// output that was a link now is a file of its own. Each is made once to see that it can be.
std::string ClearOutputs(const std::vector<std::string>& outputs) {
  for (const std::string& out : outputs) {
    if (unlink(out.c_str()) != 0 && errno != ENOENT)
      return "cannot replace " + out + ": " + strerror(errno);
    int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
    if (fd < 0) return "cannot write " + out + ": " + strerror(errno);
    close(fd);
    unlink(out.c_str());
  }
  return "";
}

// The binary model just written, read back as a program would load it, plays the frames
// of the scene it was made from.
std::string CheckReadBack(const std::string& asb, INT first, INT last) {
  IZMX_Model* bin = nullptr;
  INT range[2] = {-1, -1};
  if (ZMX_CreateModel("Ase Bin", &bin, nullptr, (ZMR_HANDLE)asb.c_str(), nullptr, nullptr) < 0)
    return "the binary model " + asb + " written does not read back";
  bin->GetAttrib(ZMXMODEL_FRAME_RANGE, range);
  ZMX_DestroyModel(&bin);
  if (range[0] != first || range[1] != last)
    return "the binary model " + asb + " read back differs from the scene";
  return "";
}

// The kit loads an ASE file with nothing of ASE in it as an empty model, as designed; a
// converter asked to convert one says that there was nothing to convert.
std::string CheckAseContent(const std::string& file) {
  FILE* f = fopen(file.c_str(), "rb");
  if (!f) return "cannot be read: " + std::string(strerror(errno));
  std::string text;
  char buf[65536];
  for (size_t n; (n = fread(buf, 1, sizeof(buf), f)) > 0;) text.append(buf, n);
  fclose(f);
  ZMXASE_SCN scene;
  INT hr = ZmxAse_Parse(text.data(), text.size(), &scene);
  if (hr == ZMR_EFILE) return "is not text, so no ASE scene";
  if (hr < 0) return "cannot be read as an ASE scene";
  if (scene.nBlocks == 0)
    return "holds no ASE scene: no *SCENE, *MATERIAL_LIST, *GEOMOBJECT or *TM_ANIMATION block "
           "found";
  return "";
}

std::string ConvertAse(const Job& job) {
  std::string error = CheckAseContent(job.sName);
  if (!error.empty()) return error;
  IZMX_Model* txt = nullptr;
  INT range[2] = {0, 0};
  if (ZMX_CreateModel("Ase Txt", &txt, nullptr, (ZMR_HANDLE)job.sName.c_str(), nullptr, nullptr) <
      0)
    return "cannot be read as an ASE scene";
  txt->GetAttrib(ZMXMODEL_FRAME_RANGE, range);
  ZMX_DestroyModel(&txt);
  struct stat st;
  for (const std::string& out : job.outputs)
    if (stat(out.c_str(), &st) != 0) return "could not write " + out;
  return CheckReadBack(job.outputs[0], range[0], range[1]);
}

#if ZMRCONV_IMPORT
// The imported scene's records through the kit's own builder and writers, so the files
// are those the kit writes for an ASE scene of the same content; the embedded textures
// and, with --qmtf, every texture's .qmtf beside its image.
std::string ConvertImport(Job& job, const ZmrConvImport& imp, const Options& opt,
                          const std::string& here, const std::set<FileId>& sources,
                          Written& written) {
  for (const ZmrConvEmbedded& e : imp.embedded) {
    FILE* f = ZmxAse_Create(e.sName.c_str());
    bool ok = f && fwrite(e.bytes.data(), 1, e.bytes.size(), f) == e.bytes.size();
    if (f && fclose(f) != 0) ok = false;
    if (!ok) return "could not write " + e.sName + ": " + strerror(errno);
  }
  ZMXASE_HEADER header;
  ZMXASE_MTL* mtl = nullptr;
  ZMXASE_GEO* geo = nullptr;
  if (ZmxAse_Build(imp.scene, &header, &mtl, &geo) < 0) return "ran out of memory";
  const std::string& asb = job.outputs[0];
  const std::string& ast = job.outputs[1];
  const std::string& cnf = job.outputs[2];
  bool ok = ZmxCnf_Write(cnf.c_str(), header, geo) == 0 &&
            ZmxAsb_Write(asb.c_str(), header, mtl, geo) == 0 &&
            ZmxAst_Write(ast.c_str(), header, mtl, geo) == 0;
  delete[] mtl;
  delete[] geo;
  if (!ok) return "could not write the model files: " + std::string(strerror(errno));
  std::string error = CheckReadBack(asb, header.nFrmF, header.nFrmL);
  if (!error.empty() || !opt.bQmtf) return error;

  for (const std::string& tex : imp.textures) {
    std::string qmtf = tex.substr(0, tex.find_last_of('.')) + ".qmtf";
    if (written.count(here + qmtf)) continue;  // made for an earlier file from the same image
    error = CheckOutputs({qmtf}, here, sources, written);
    if (!error.empty()) return error;
    std::vector<char> name(tex.begin(), tex.end());
    name.push_back('\0');
    IZMR_Image* image = nullptr;
    INT key = opt.colorKey;
    INT hr = ZMR_CreateImage(nullptr, &image, name.data(), nullptr, &key, nullptr);
    ZMR_DestroyImage(&image);
    if (hr < 0) return "its texture " + tex + " cannot be decoded as an image";
    job.outputs.push_back(qmtf);
  }
  return "";
}
#endif

// Converts one file in its folder; "" on success, else what went wrong. written maps each
// output of this run, by its full path, to the source it was made from.
std::string Convert(Job& job, const Options& opt, const std::set<FileId>& sources,
                    Written& written) {
  struct stat st;
  if (stat(job.sPath.c_str(), &st) != 0) return strerror(errno);
  if (!S_ISREG(st.st_mode)) return "not a regular file";
  if (chdir(job.sDir.c_str()) != 0)
    return "cannot enter its folder: " + std::string(strerror(errno));
  char* folder = getcwd(nullptr, 0);
  if (!folder) return "cannot name its folder: " + std::string(strerror(errno));
  const std::string here = std::string(folder) + "/";
  free(folder);
#if ZMRCONV_IMPORT
  // An imported scene names its embedded textures' outputs, checked with the others.
  ZmrConvImport imp;
  if (job.eKind == KIND_IMPORT) {
    std::string error = ZmrConv_Import(job.sName, opt.sAnim, &imp);
    job.notes = imp.notes;
    if (!error.empty()) return error;
    for (const ZmrConvEmbedded& e : imp.embedded) job.outputs.push_back(e.sName);
  }
#endif
  std::string error = CheckOutputs(job.outputs, here, sources, written);
  if (error.empty()) error = ClearOutputs(job.outputs);
  if (!error.empty()) return error;

  if (job.eKind == KIND_ASE) {
    error = ConvertAse(job);
#if ZMRCONV_IMPORT
  } else if (job.eKind == KIND_IMPORT) {
    error = ConvertImport(job, imp, opt, here, sources, written);
#endif
  } else {
    // The image object converts, writes the texture file and reads it back.
    std::vector<char> name(job.sName.begin(), job.sName.end());
    name.push_back('\0');
    IZMR_Image* image = nullptr;
    INT key = opt.colorKey;
    INT hr = ZMR_CreateImage(nullptr, &image, name.data(), nullptr, &key, nullptr);
    ZMR_DestroyImage(&image);
    if (hr == ZMR_EFAIL) return "has neither 3 nor 4 bytes per pixel; the kit converts only those";
    if (hr < 0) return "cannot be decoded as an image";
  }
  if (!error.empty()) return error;
  for (const std::string& out : job.outputs)
    if (!written.count(here + out)) written[here + out] = job.sPath;
  return "";
}

// RRGGBB, six hex digits.
bool ParseKey(const char* s, INT* key) {
  if (strlen(s) != 6 || strspn(s, "0123456789abcdefABCDEF") != 6) return false;
  *key = (INT)strtol(s, nullptr, 16);
  return true;
}

int UsageError(const char* message, const char* arg) {
  fprintf(stderr, "zmrconv: %s%s\nTry 'zmrconv --help'.\n", message, arg);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  Options opt;
  std::vector<Job> jobs;
  bool options = true;
  for (int i = 1; i < argc; ++i) {
    const char* a = argv[i];
    if (options && a[0] == '-' && a[1]) {
      if (!strcmp(a, "--")) {
        options = false;
      } else if (!strcmp(a, "-h") || !strcmp(a, "--help")) {
        fputs(kUsage, stdout);
        return 0;
      } else if (!strcmp(a, "--version")) {
        printf("zmrconv %s\n", ZMRCONV_VERSION);
        return 0;
      } else if (!strcmp(a, "--key") || !strncmp(a, "--key=", 6)) {
        const char* v = a[5] == '=' ? a + 6 : (i + 1 < argc ? argv[++i] : "");
        if (!ParseKey(v, &opt.colorKey))
          return UsageError("--key takes RRGGBB, six hex digits: ", v);
      } else if (!strcmp(a, "--qmtf")) {
        opt.bQmtf = true;
      } else if (!strcmp(a, "--anim") || !strncmp(a, "--anim=", 7)) {
        const char* v = a[6] == '=' ? a + 7 : (i + 1 < argc ? argv[++i] : "");
        if (!*v) return UsageError("--anim takes the name of an animation", "");
        opt.sAnim = v;
      } else {
        return UsageError("unknown option ", a);
      }
    } else {
      Job job;
      job.sPath = a;
      jobs.push_back(job);
    }
  }
  if (jobs.empty()) return UsageError("no files given", "");

  // Every source named, by identity, so that no link or second name of one is written over.
  std::set<FileId> sources;
  for (const Job& job : jobs) {
    struct stat st;
    if (stat(job.sPath.c_str(), &st) == 0) sources.insert(FileId(st.st_dev, st.st_ino));
  }

  const bool terminal = isatty(STDOUT_FILENO);
  const int home = open(".", O_RDONLY | O_DIRECTORY);
  if (home < 0) {
    perror("zmrconv: the current folder");
    return 1;
  }
  Written written;
  size_t failed = 0;
  for (size_t i = 0; i < jobs.size(); ++i) {
    Job& job = jobs[i];
    std::string error = Plan(job);
    if (error.empty()) error = Convert(job, opt, sources, written);
    if (fchdir(home) != 0) {
      perror("zmrconv: back to the current folder");
      return 1;
    }
    fflush(stdout);  // the kit's own lines come before the verdict
    for (const std::string& note : job.notes)
      fprintf(stderr, "zmrconv: %s: %s\n", job.sPath.c_str(), note.c_str());
    if (!error.empty()) {
      ++failed;
      fprintf(stderr, "zmrconv: %s: %s\n", job.sPath.c_str(), error.c_str());
    } else if (terminal) {
      printf("[%zu/%zu] %s ->", i + 1, jobs.size(), job.sPath.c_str());
      for (const std::string& out : job.outputs) printf(" %s", out.c_str());
      printf("\n");
    }
  }
  close(home);
  printf("zmrconv: %zu of %zu files converted", jobs.size() - failed, jobs.size());
  if (failed) printf(", %zu failed", failed);
  printf("\n");
  return failed ? 1 : 0;
}
