// Directory listings, file operations and whole-file reads (mapped or into the heap).
#include "ZMR_Util.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "util/zmr_log.h"
#include "util/zmr_util_local.h"

namespace {

const size_t kTextMax = 320;   // list texts
const size_t kPathMax = 1024;  // paths the walk opens and descends into

// The directories from the root down to the one being read: a symbolic link back to any
// of them is listed but not entered again.
struct Level {
  dev_t dev;
  ino_t ino;
  const Level* up;
};

bool IsOnChain(const Level* l, const struct stat& st) {
  for (; l; l = l->up)
    if (l->dev == st.st_dev && l->ino == st.st_ino) return true;
  return false;
}

void Append(KZFILE_NODE** tail, INT type, const struct stat* st, const char* text) {
  size_t len = strnlen(text, kTextMax - 1);
  KZFILE_NODE* node = (KZFILE_NODE*)calloc(1, sizeof(KZFILE_NODE));
  char* copy = (char*)calloc(1, (len + 7) & ~(size_t)3);
  if (!node || !copy) {
    free(node);
    free(copy);
    return;
  }
  memcpy(copy, text, len);
  node->type = type;
  node->textSize = (INT)((len + 7) & ~(size_t)3);
  node->text = copy;
  if (st) {
    node->time = (INT)st->st_mtime;
    node->size = st->st_size > INT_MAX ? INT_MAX : (INT)st->st_size;
  }
  if (*tail) (*tail)->next = node;
  *tail = node;
}

// Calls visit(name, path, st, chain) for every entry of dir not starting with a dot that
// can be stat'ed through a path that fits kPathMax (symbolic links are followed).
// -1 when dir cannot be read.
template <class Visit>
INT ForEachEntry(const char* dir, const Level* chain, Visit visit) {
  DIR* d = opendir(dir);
  if (!d) return -1;
  char path[kPathMax];
  while (struct dirent* e = readdir(d)) {
    if (e->d_name[0] == '.') continue;
    if ((size_t)snprintf(path, sizeof(path), "%s/%s", dir, e->d_name) >= sizeof(path)) continue;
    struct stat st;
    if (stat(path, &st) != 0) continue;
    visit(e->d_name, path, st, chain);
  }
  closedir(d);
  return 0;
}

// Runs walk(dir, chain) on a directory reached through the current level, unless it is
// one of the directories already being read.
template <class Walk>
void Descend(const char* path, const struct stat& st, const Level* chain, Walk walk) {
  if (IsOnChain(chain, st)) return;
  Level level = {st.st_dev, st.st_ino, chain};
  walk(path, &level);
}

// A list grows after its last node; from a null one every new node would become the
// tail in turn, and all but the last would be lost.
bool HasTail(KZFILE_NODE** tail, const char* fn) {
  if (tail && *tail) return true;
  ZMR_LOGERR("%s: no list to append to.\n", fn);
  return false;
}

bool RootLevel(const char* dir, Level* level) {
  struct stat st;
  if (!dir || stat(dir, &st) != 0) return false;
  *level = {st.st_dev, st.st_ino, nullptr};
  return true;
}

void WalkTree(KZFILE_NODE** tail, const char* dir, const Level* chain) {
  ForEachEntry(
      dir, chain, [tail](const char*, const char* path, const struct stat& st, const Level* up) {
        if (S_ISDIR(st.st_mode)) {
          Append(tail, KZFILE_DIR, &st, path);
          Descend(path, st, up, [tail](const char* p, const Level* l) { WalkTree(tail, p, l); });
        } else if (S_ISREG(st.st_mode)) {
          Append(tail, KZFILE_FILE, &st, path);
        }
      });
}

INT FindByName(KZFILE_NODE** tail, const char* dir, const char* name, const Level* chain) {
  return ForEachEntry(
      dir, chain, [&](const char* entry, const char* path, const struct stat& st, const Level* up) {
        if (S_ISDIR(st.st_mode)) {
          Descend(path, st, up,
                  [&](const char* p, const Level* l) { FindByName(tail, p, name, l); });
        } else if (S_ISREG(st.st_mode) && KzStr_CompareNoCase(entry, name) == 0) {
          char year[KZFILE_TIME_YEAR_MAX], month[KZFILE_TIME_MDAY_MAX], day[KZFILE_TIME_MDAY_MAX];
          char hms[KZFILE_TIME_HMS_MAX], line[kTextMax];
          KzFile_TimeText(nullptr, year, month, day, hms, (INT)st.st_mtime);
          snprintf(line, sizeof(line), "%s %s %s %s  %10d %s %s", year, month, day, hms,
                   st.st_size > INT_MAX ? INT_MAX : (INT)st.st_size, dir, entry);
          Append(tail, KZFILE_FILE, &st, line);
        }
      });
}

INT FindByExt(KZFILE_NODE** tail, const char* dir, const char* ext, const Level* chain) {
  return ForEachEntry(
      dir, chain, [&](const char* entry, const char* path, const struct stat& st, const Level* up) {
        if (S_ISDIR(st.st_mode)) {
          Descend(path, st, up, [&](const char* p, const Level* l) { FindByExt(tail, p, ext, l); });
        } else if (S_ISREG(st.st_mode)) {
          const char* dot = strrchr(entry, '.');
          if (dot && KzStr_CompareNoCase(dot, ext) == 0) Append(tail, KZFILE_FILE, &st, path);
        }
      });
}

}  // namespace

KZFILE_NODE* KzFile_CreateTreeList(KZFILE_NODE** out, const char* root) {
  KZFILE_NODE* head = nullptr;
  Append(&head, KZFILE_DIR, nullptr, root ? root : "");
  KZFILE_NODE* tail = head;
  Level level;
  if (head && RootLevel(root, &level)) WalkTree(&tail, root, &level);
  if (out) *out = head;
  return head;
}

void KzFile_WalkTree(KZFILE_NODE** tail, const char* dir) {
  Level level;
  if (HasTail(tail, "KzFile_WalkTree") && RootLevel(dir, &level)) WalkTree(tail, dir, &level);
}

INT KzFile_FindByName(KZFILE_NODE** tail, const char* dir, const char* name) {
  Level level;
  if (!HasTail(tail, "KzFile_FindByName") || !name || !RootLevel(dir, &level)) return -1;
  return FindByName(tail, dir, name, &level);
}

INT KzFile_FindByExt(KZFILE_NODE** tail, const char* dir, const char* ext) {
  if (!HasTail(tail, "KzFile_FindByExt") || !dir || !ext) return -1;
  size_t len = strlen(dir);
  if (len > 1 && (dir[len - 1] == '/' || dir[len - 1] == '\\')) --len;
  // Cut to fit, the path could name another directory, which would then be listed.
  char base[kPathMax];
  if (len >= sizeof(base)) {
    ZMR_LOGERR("KzFile_FindByExt: directory too long: %.64s...\n", dir);
    return -1;
  }
  memcpy(base, dir, len);
  base[len] = 0;
  Level level;
  if (!RootLevel(base, &level)) return -1;
  return FindByExt(tail, base, ext, &level);
}

void KzFile_DestroyList(KZFILE_NODE** head) {
  if (!head) return;
  for (KZFILE_NODE* node = *head; node;) {
    KZFILE_NODE* next = node->next;
    free(node->text);
    free(node);
    node = next;
  }
  *head = nullptr;
}

INT KzFile_MakeDir(const char* path) { return mkdir(path, 0777); }

INT KzFile_Remove(const char* path) { return unlink(path); }

void KzFile_TimeText(char* all, char* year, char* month, char* day, char* time, INT t) {
  time_t tt = (time_t)t;
  char local[32] = "";
  char hms[KZFILE_TIME_HMS_MAX] = "";
  // ctime form: "Www Mmm dd hh:mm:ss yyyy\n"; the time is its fourth word.
  if (ctime_r(&tt, local)) sscanf(local, "%*s %*s %*s %11s", hms);

  char date[32] = "";
  char y[KZFILE_TIME_YEAR_MAX] = "", m[KZFILE_TIME_MDAY_MAX] = "", d[KZFILE_TIME_MDAY_MAX] = "";
  struct tm utc;
  if (gmtime_r(&tt, &utc) && strftime(date, sizeof(date), "%Y %m %d", &utc))
    sscanf(date, "%7s %3s %3s", y, m, d);

  ZmrStr_Copy(year, KZFILE_TIME_YEAR_MAX, y);
  ZmrStr_Copy(month, KZFILE_TIME_MDAY_MAX, m);
  ZmrStr_Copy(day, KZFILE_TIME_MDAY_MAX, d);
  ZmrStr_Copy(time, KZFILE_TIME_HMS_MAX, hms);
  if (all) snprintf(all, KZFILE_TIME_ALL_MAX, "%s %s %s %s", y, m, d, hms);
}

namespace {

// Smaller files are read into the heap: for them a mapping costs more to set up and to
// tear down than the copy it saves.
const size_t kMapMin = 4u << 20;

bool ReadFull(int fd, BYTE* buf, size_t size) {
  size_t got = 0;
  while (got < size) {
    ssize_t n = read(fd, buf + got, size - got);
    if (n <= 0) return false;
    got += (size_t)n;
  }
  return true;
}

}  // namespace

ZmrFileMap::~ZmrFileMap() { Close(); }

void ZmrFileMap::Close() {
  if (m_pMap) munmap(m_pMap, m_nSize);
  free(m_pHeap);
  m_pMap = nullptr;
  m_pHeap = nullptr;
  m_pData = nullptr;
  m_nSize = 0;
}

INT ZmrFileMap::Open(const char* path, size_t maxBytes) {
  static const BYTE kEmpty = 0;
  Close();
  int fd = path ? open(path, O_RDONLY | O_CLOEXEC) : -1;
  if (fd < 0) return -1;
  struct stat st;
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && (unsigned long long)st.st_size <= maxBytes) {
    size_t size = (size_t)st.st_size;
    if (size == 0) {  // an empty mapping is not allowed
      m_pData = &kEmpty;
    } else if (size < kMapMin) {
      m_pHeap = (BYTE*)malloc(size);
      if (m_pHeap && ReadFull(fd, m_pHeap, size)) m_pData = m_pHeap;
    } else {
      void* map = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
      if (map != MAP_FAILED) {
        m_pMap = map;
        m_pData = (const BYTE*)map;
      }
    }
    if (m_pData) m_nSize = size;
  }
  close(fd);
  if (!m_pData) {
    Close();
    return -1;
  }
  return 0;
}

INT ZmrFile_ReadAll(const char* path, std::vector<BYTE>* out, size_t maxBytes) {
  out->clear();
  ZmrFileMap map;
  if (map.Open(path, maxBytes) < 0) return -1;
  out->assign(map.Data(), map.Data() + map.Size());
  return 0;
}
