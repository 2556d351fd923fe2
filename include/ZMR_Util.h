// String, path and directory utilities of libzmr20.
#ifndef ZMR_UTIL_H
#define ZMR_UTIL_H

#include "ZMR_Type.h"

// Sizes of the outputs of KzStr_SplitPath, terminator included.
#define KZSTR_DRIVE_MAX 3
#define KZSTR_DIR_MAX 160
#define KZSTR_NAME_MAX 160
#define KZSTR_EXT_MAX 8

// 0 when equal regardless of ASCII letter case, else the difference of the first
// differing lowered bytes (unsigned).
ZMR_API INT KzStr_CompareNoCase(const char* a, const char* b);
// The same over at most n characters (n <= 0: no limit).
ZMR_API INT KzStr_CompareNoCaseN(const char* a, const char* b, INT n);
// Splits a path into drive ("C:"), directory (up to and including the last '/' or '\'),
// base name and extension (from the last dot, dot included). Any output may be null;
// each is cut to its KZSTR_*_MAX size.
ZMR_API void KzStr_SplitPath(const char* path, char* drive, char* dir, char* name, char* ext);

// Entry types of a KZFILE_NODE.
#define KZFILE_DIR 16
#define KZFILE_FILE 32

// One entry of a directory listing. Nodes and texts are allocated zero-filled and
// freed by KzFile_DestroyList.
struct KZFILE_NODE {
  INT type;      // KZFILE_DIR or KZFILE_FILE
  INT time;      // last write, seconds since 1970
  INT size;      // bytes (0 for the root node)
  INT textSize;  // allocated size of text
  char* text;    // a path or a formatted line
  KZFILE_NODE* next;
};

// The listings below but the first append after *tail, the last node of a list (the first
// makes one), and advance it. They refuse a null tail with a message, as all nodes but
// the last would be lost, and KzFile_FindByExt a directory of 1024 bytes or more once one
// trailing separator is cut; the two searches then return -1.

// Lists root and everything below it, depth first; returns the head (also in *out).
ZMR_API KZFILE_NODE* KzFile_CreateTreeList(KZFILE_NODE** out, const char* root);
// Appends every directory and regular file below dir after *tail, advancing *tail.
ZMR_API void KzFile_WalkTree(KZFILE_NODE** tail, const char* dir);
// Appends a line "year month day time  size dir name" for every file named name
// (any case) below dir. -1 when dir cannot be read.
ZMR_API INT KzFile_FindByName(KZFILE_NODE** tail, const char* dir, const char* name);
// Appends the path of every file below dir whose extension (".ase") matches ext in
// any case. -1 when dir cannot be read.
ZMR_API INT KzFile_FindByExt(KZFILE_NODE** tail, const char* dir, const char* ext);
// Frees every node of the list and nulls *head.
ZMR_API void KzFile_DestroyList(KZFILE_NODE** head);
ZMR_API INT KzFile_MakeDir(const char* path);
ZMR_API INT KzFile_Remove(const char* path);
// Sizes of the outputs of KzFile_TimeText, terminator included.
#define KZFILE_TIME_ALL_MAX 32
#define KZFILE_TIME_YEAR_MAX 8
#define KZFILE_TIME_MDAY_MAX 4  // month and day
#define KZFILE_TIME_HMS_MAX 12

// Formats t as "YYYY MM DD hh:mm:ss": the date in UTC, the time of day in local time.
// Any output may be null; each is cut to its KZFILE_TIME_*_MAX size.
ZMR_API void KzFile_TimeText(char* all, char* year, char* month, char* day, char* time, INT t);

#endif
