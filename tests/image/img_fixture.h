// Byte-level file fixtures for the image tests, and the shared scratch folders.
#ifndef IMG_FIXTURE_H
#define IMG_FIXTURE_H

#include <cstdint>
#include <string>
#include <vector>

#include "../common/scratch_dir.h"

typedef std::vector<uint8_t> Bytes;

bool FileExists(const std::string& path);
void PutLe16(Bytes* b, uint32_t v);
void PutLe32(Bytes* b, uint32_t v);

// An 18-byte TGA header for a true-colour image.
Bytes TgaHeader(uint8_t type, uint16_t w, uint16_t h, uint8_t bits, uint8_t descriptor,
                uint8_t idLength = 0, uint16_t mapLength = 0, uint8_t mapBits = 0);
// The 54 header bytes of a BMP with a 40-byte information header.
Bytes BmpHeader(int32_t w, int32_t h, uint16_t bpp, uint32_t offset, uint32_t compression = 0,
                uint32_t colorsUsed = 0, uint32_t fileSize = 0);

// Writes 8-bit pixels (1 or 3 channels, top row first) as a baseline JPEG.
void WriteJpeg(const std::string& path, const uint8_t* pixels, int w, int h, int channels,
               int quality);
// Writes 8-bit RGB or RGBA pixels (top row first) as a PNG.
void WritePng(const std::string& path, const uint8_t* pixels, int w, int h, int channels);

// The folder dir made read-only for this process alone while the object lives: a
// read-only bind mount of it in a private mount namespace, since tests run as root in CI,
// where permission bits stop no write (for another user where namespaces are refused, its
// mode). Made before the process starts threads (a user namespace, which a user other than
// root needs, takes only a single thread).
class ReadOnlyFolder {
 public:
  explicit ReadOnlyFolder(const std::string& dir);
  ~ReadOnlyFolder();
  ReadOnlyFolder(const ReadOnlyFolder&) = delete;
  ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;
  // Empty when the folder is read-only, else what failed.
  const std::string& Error() const { return m_sError; }
  // Why a write there fails, as strerror says it ("Read-only file system").
  const std::string& Reason() const { return m_sReason; }

 private:
  std::string m_sDir, m_sError, m_sReason;
  bool m_bMounted = false, m_bModeSet = false;
};

#endif
