// Byte-level image file fixtures (TGA and BMP headers, PNG and JPEG writers).
#include "img_fixture.h"

#include <cstdio>
#include <filesystem>
#include <jpeglib.h>
#include <png.h>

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
