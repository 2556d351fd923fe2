// zmrconv: converts a game's source assets into the files the kit loads, beside each
// source: an ASE scene into its binary model, text dump and hierarchy file, an image into
// its .qmtf texture file. Each file is converted in its own folder, so the names the kit
// builds are the names checked here, and no output may be a file named on the command line.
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

namespace {

const char kUsage[] =
    "Usage: zmrconv [--key RRGGBB] [--] FILE...\n"
    "Converts each FILE into the files the kit loads, written beside it:\n"
    "  NAME.ase                    NAME.asb (binary model), NAME.ast (text dump) and\n"
    "                              NAMECnf.txt (hierarchy)\n"
    "  NAME.bmp .tga .png .jpg     NAME.qmtf (16-bit texture file)\n"
    "Options:\n"
    "  --key RRGGBB  colour key of the images that bring none: pixels of exactly this\n"
    "                colour become transparent (000000, the default, is none)\n"
    "  -h, --help    this text\n"
    "  --version     the version of the converter (that of the kit)\n"
    "A file that fails is reported and the others are still converted. Exit status: 0 when\n"
    "every file was converted, 1 when any failed, 2 for a wrong command line.\n";

// The longest file name, folder left out, that the kit's loaders take whole.
const size_t kNameMax = 159;

typedef std::pair<dev_t, ino_t> FileId;

struct Job {
  std::string sPath;    // as given
  std::string sDir;     // the folder it is converted in ("." when none)
  std::string sName;    // file name within it
  bool bModel = false;  // .ase, else an image
  std::vector<std::string> outputs;
};

bool HasExt(const std::string& ext, const char* const* list) {
  for (; *list; ++list)
    if (KzStr_CompareNoCase(ext.c_str(), *list) == 0) return true;
  return false;
}

// Fills the job's folder, name, kind and outputs; a message when the file is not one to convert.
std::string Plan(Job& job) {
  static const char* const kModel[] = {".ase", nullptr};
  static const char* const kImage[] = {".bmp", ".tga", ".png", ".jpg", nullptr};
  size_t slash = job.sPath.find_last_of('/');
  job.sDir = slash == std::string::npos ? "." : job.sPath.substr(0, slash + 1);
  job.sName = slash == std::string::npos ? job.sPath : job.sPath.substr(slash + 1);
  size_t dot = job.sName.find_last_of('.');
  std::string ext = dot == std::string::npos ? "" : job.sName.substr(dot);
  std::string stem = job.sName.substr(0, dot);
  if (HasExt(ext, kModel)) {
    job.bModel = true;
    job.outputs = {stem + ".asb", stem + ".ast", stem + "Cnf.txt"};
  } else if (HasExt(ext, kImage)) {
    job.outputs = {stem + ".qmtf"};
  } else {
    return "not an ASE scene (.ase) or an image (.bmp, .tga, .png, .jpg)";
  }
  if (job.sName.size() > kNameMax) return "file name longer than 159 characters";
  return "";
}

// Converts one file in its folder; "" on success, else what went wrong. written maps each
// output of this run, by its full path, to the source it was made from.
std::string Convert(const Job& job, const std::set<FileId>& sources,
                    std::map<std::string, std::string>& written, INT colorKey) {
  struct stat st;
  if (stat(job.sPath.c_str(), &st) != 0) return strerror(errno);
  if (!S_ISREG(st.st_mode)) return "not a regular file";
  if (chdir(job.sDir.c_str()) != 0)
    return "cannot enter its folder: " + std::string(strerror(errno));
  char* folder = getcwd(nullptr, 0);
  if (!folder) return "cannot name its folder: " + std::string(strerror(errno));
  const std::string here = std::string(folder) + "/";
  free(folder);
  for (const std::string& out : job.outputs) {
    auto it = written.find(here + out);
    if (it != written.end()) return out + " was already written for " + it->second;
    if (stat(out.c_str(), &st) == 0 && sources.count(FileId(st.st_dev, st.st_ino)))
      return "would write over " + out + ", which is also a source file";
  }

  // Old outputs go first, so every output found afterwards was written by this run, and an
  // output that was a link now is a file of its own. Each is made once to see that it can be.
  for (const std::string& out : job.outputs) {
    if (unlink(out.c_str()) != 0 && errno != ENOENT)
      return "cannot replace " + out + ": " + strerror(errno);
    int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
    if (fd < 0) return "cannot write " + out + ": " + strerror(errno);
    close(fd);
    unlink(out.c_str());
  }

  if (job.bModel) {
    IZMX_Model* txt = nullptr;
    IZMX_Model* bin = nullptr;
    INT rangeTxt[2] = {0, 0}, rangeBin[2] = {-1, -1};
    std::string asb = job.outputs[0];
    if (ZMX_CreateModel("Ase Txt", &txt, nullptr, (ZMR_HANDLE)job.sName.c_str(), nullptr, nullptr) <
        0)
      return "cannot be read as an ASE scene";
    txt->GetAttrib(ZMXMODEL_FRAME_RANGE, rangeTxt);
    ZMX_DestroyModel(&txt);
    for (const std::string& out : job.outputs)
      if (stat(out.c_str(), &st) != 0) return "could not write " + out;
    // The binary model is read back as a program would load it.
    if (ZMX_CreateModel("Ase Bin", &bin, nullptr, (ZMR_HANDLE)asb.c_str(), nullptr, nullptr) < 0)
      return "the binary model " + asb + " written does not read back";
    bin->GetAttrib(ZMXMODEL_FRAME_RANGE, rangeBin);
    ZMX_DestroyModel(&bin);
    if (rangeBin[0] != rangeTxt[0] || rangeBin[1] != rangeTxt[1])
      return "the binary model " + asb + " read back differs from the scene";
    for (const std::string& out : job.outputs) written[here + out] = job.sPath;
    return "";
  }

  // The image object converts, writes the texture file and reads it back.
  std::vector<char> name(job.sName.begin(), job.sName.end());
  name.push_back('\0');
  IZMR_Image* image = nullptr;
  INT hr = ZMR_CreateImage(nullptr, &image, name.data(), nullptr, &colorKey, nullptr);
  ZMR_DestroyImage(&image);
  if (hr == ZMR_EFAIL) return "has neither 3 nor 4 bytes per pixel; the kit converts only those";
  if (hr < 0) return "cannot be decoded as an image";
  written[here + job.outputs[0]] = job.sPath;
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
  INT colorKey = 0;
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
        if (!ParseKey(v, &colorKey)) return UsageError("--key takes RRGGBB, six hex digits: ", v);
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
  std::map<std::string, std::string> written;
  size_t failed = 0;
  for (size_t i = 0; i < jobs.size(); ++i) {
    Job& job = jobs[i];
    std::string error = Plan(job);
    if (error.empty()) error = Convert(job, sources, written, colorKey);
    if (fchdir(home) != 0) {
      perror("zmrconv: back to the current folder");
      return 1;
    }
    fflush(stdout);  // the kit's own lines come before the verdict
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
