// Byte-level image file fixtures (TGA and BMP headers, PNG and JPEG writers).
#include "img_fixture.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <jpeglib.h>
#include <png.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

bool FileExists(const std::string& path) { return std::filesystem::exists(path); }

void PutLe16(Bytes* b, uint32_t v) {
  b->push_back((uint8_t)v);
  b->push_back((uint8_t)(v >> 8));
}

void PutLe32(Bytes* b, uint32_t v) {
  PutLe16(b, v & 0xFFFF);
  PutLe16(b, v >> 16);
}

Bytes TgaHeader(uint8_t type, uint16_t w, uint16_t h, uint8_t bits, uint8_t descriptor,
                uint8_t idLength, uint16_t mapLength, uint8_t mapBits) {
  Bytes b = {idLength, (uint8_t)(mapLength ? 1 : 0), type};
  PutLe16(&b, 0);
  PutLe16(&b, mapLength);
  b.push_back(mapBits);
  PutLe16(&b, 0);
  PutLe16(&b, 0);
  PutLe16(&b, w);
  PutLe16(&b, h);
  b.push_back(bits);
  b.push_back(descriptor);
  return b;
}

Bytes BmpHeader(int32_t w, int32_t h, uint16_t bpp, uint32_t offset, uint32_t compression,
                uint32_t colorsUsed, uint32_t fileSize) {
  Bytes b = {'B', 'M'};
  PutLe32(&b, fileSize);
  PutLe32(&b, 0);
  PutLe32(&b, offset);
  PutLe32(&b, 40);
  PutLe32(&b, (uint32_t)w);
  PutLe32(&b, (uint32_t)h);
  PutLe16(&b, 1);
  PutLe16(&b, bpp);
  PutLe32(&b, compression);
  PutLe32(&b, 0);
  PutLe32(&b, 2835);
  PutLe32(&b, 2835);
  PutLe32(&b, colorsUsed);
  PutLe32(&b, 0);
  return b;
}

void WriteJpeg(const std::string& path, const uint8_t* pixels, int w, int h, int channels,
               int quality) {
  FILE* fp = fopen(path.c_str(), "wb");
  jpeg_compress_struct c;
  jpeg_error_mgr err;
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  jpeg_stdio_dest(&c, fp);
  c.image_width = w;
  c.image_height = h;
  c.input_components = channels;
  c.in_color_space = channels == 1 ? JCS_GRAYSCALE : JCS_RGB;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, quality, TRUE);
  jpeg_start_compress(&c, TRUE);
  while (c.next_scanline < c.image_height) {
    JSAMPROW row = const_cast<uint8_t*>(pixels) + (size_t)c.next_scanline * w * channels;
    jpeg_write_scanlines(&c, &row, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  fclose(fp);
}

void WritePng(const std::string& path, const uint8_t* pixels, int w, int h, int channels) {
  FILE* fp = fopen(path.c_str(), "wb");
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_init_io(png, fp);
  png_set_IHDR(png, info, w, h, 8, channels == 4 ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < h; ++y) png_write_row(png, pixels + (size_t)y * w * channels);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  fclose(fp);
}

namespace {

bool WriteProc(const char* file, const std::string& text) {
  std::ofstream out(file);
  out << text;
  return (bool)out.flush();
}

// A mount namespace of this process's own; a user other than root gets it inside a user
// namespace that maps only its own ids.
std::string EnterMountNamespace() {
  if (geteuid() == 0 && unshare(CLONE_NEWNS) == 0) return "";
  std::string uid = std::to_string(geteuid()), gid = std::to_string(getegid());
  if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return std::string("unshare: ") + strerror(errno);
  if (!WriteProc("/proc/self/setgroups", "deny") ||
      !WriteProc("/proc/self/uid_map", uid + " " + uid + " 1\n") ||
      !WriteProc("/proc/self/gid_map", gid + " " + gid + " 1\n"))
    return "the user namespace's id maps cannot be written";
  return "";
}

// A read-only bind mount of dir in a private namespace; empty, or what failed.
std::string MountReadOnly(const std::string& dir) {
  std::string error = EnterMountNamespace();
  if (!error.empty()) return error;
  // Private first, so that the mount stays in this namespace.
  struct statvfs vfs;
  if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
      mount(dir.c_str(), dir.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
      statvfs(dir.c_str(), &vfs) != 0)
    return std::string("bind mount: ") + strerror(errno);
  // The remount keeps the flags the folder's file system has: a user namespace may not
  // drop them.
  unsigned long flags = MS_BIND | MS_REMOUNT | MS_RDONLY;
  const struct {
    unsigned long st, ms;
  } keep[] = {{ST_NOSUID, MS_NOSUID},   {ST_NODEV, MS_NODEV},           {ST_NOEXEC, MS_NOEXEC},
              {ST_NOATIME, MS_NOATIME}, {ST_NODIRATIME, MS_NODIRATIME}, {ST_RELATIME, MS_RELATIME}};
  for (const auto& k : keep)
    if (vfs.f_flag & k.st) flags |= k.ms;
  if (mount(nullptr, dir.c_str(), nullptr, flags, nullptr) != 0) {
    error = std::string("read-only remount: ") + strerror(errno);
    umount2(dir.c_str(), MNT_DETACH);
  }
  return error;
}

}  // namespace

ReadOnlyFolder::ReadOnlyFolder(const std::string& dir) : m_sDir(dir) {
  m_sError = MountReadOnly(dir);
  m_bMounted = m_sError.empty();
  // Where namespaces are refused, a user other than root is stopped by the modes alone:
  // the folder's, and its files' for the files already there.
  if (!m_bMounted && geteuid() != 0 && chmod(dir.c_str(), 0555) == 0) {
    m_bModeSet = true;
    m_sError.clear();
    for (const auto& e : std::filesystem::directory_iterator(dir))
      if (e.is_regular_file()) chmod(e.path().c_str(), 0444);
  }
  if (!m_sError.empty()) return;
  // Proof that the folder now refuses writes.
  std::string probe = dir + "/.probe";
  int fd = open(probe.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
  if (fd >= 0) {
    close(fd);
    unlink(probe.c_str());
    m_sError = "the folder still takes new files";
    return;
  }
  m_sReason = strerror(errno);
}

ReadOnlyFolder::~ReadOnlyFolder() {
  if (m_bMounted) umount2(m_sDir.c_str(), MNT_DETACH);
  if (!m_bModeSet) return;
  chmod(m_sDir.c_str(), 0700);
  for (const auto& e : std::filesystem::directory_iterator(m_sDir))
    if (e.is_regular_file()) chmod(e.path().c_str(), 0644);
}
