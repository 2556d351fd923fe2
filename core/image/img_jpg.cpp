// JPEG through libjpeg's 6b interface: RGB or one grey channel out, top row first.
#include "image/img_local.h"

#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>
#include <sys/stat.h>

namespace {

// Progressive files may carry any number of scans; past this many the file is hostile.
const long JPG_MAX_SCANS = 1000;

struct JpgError {
  jpeg_error_mgr mgr;
  jmp_buf jump;
};

void JpgFatal(j_common_ptr cinfo) {
  (*cinfo->err->output_message)(cinfo);
  longjmp(reinterpret_cast<JpgError*>(cinfo->err)->jump, 1);
}

void JpgProgress(j_common_ptr cinfo) {
  j_decompress_ptr d = reinterpret_cast<j_decompress_ptr>(cinfo);
  if (d->is_decompressor && d->input_scan_number > JPG_MAX_SCANS)
    longjmp(reinterpret_cast<JpgError*>(cinfo->err)->jump, 1);
}

struct JpgJob {
  FILE* fp = nullptr;
  jpeg_decompress_struct cinfo;
  JpgError err;
  jpeg_progress_mgr progress;
  bool created = false;

  ~JpgJob() {
    if (created) jpeg_destroy_decompress(&cinfo);
    if (fp) fclose(fp);
  }
};

bool JpgDecode(JpgJob& job, KzImgRows& rows, INT* width, INT* height, INT* depth) {
  j_decompress_ptr cinfo = &job.cinfo;
  cinfo->err = jpeg_std_error(&job.err.mgr);
  job.err.mgr.error_exit = JpgFatal;
  if (setjmp(job.err.jump)) return false;

  struct stat st;
  if (fstat(fileno(job.fp), &st) != 0) return false;

  jpeg_create_decompress(cinfo);
  job.created = true;
  job.progress.progress_monitor = JpgProgress;
  cinfo->progress = &job.progress;
  jpeg_stdio_src(cinfo, job.fp);
  jpeg_read_header(cinfo, TRUE);

  // The library's colour conversion writes the fourth byte for nothing, where a
  // pass of its own would have to widen every pixel afterwards.
  bool rgba = rows.WantsRgba() && cinfo->out_color_space == JCS_RGB;
  if (rgba) cinfo->out_color_space = JCS_EXT_RGBA;

  // Checked before decompression starts, since a progressive file makes the library
  // hold the whole image's coefficients.
  jpeg_calc_output_dimensions(cinfo);
  INT d = rgba ? 3 : cinfo->output_components;
  if ((d != 1 && d != 3) ||
      !KzImg_SizeFits(cinfo->image_width, cinfo->image_height, d, st.st_size, KZIMG_RATIO_JPEG))
    return false;

  jpeg_start_decompress(cinfo);
  if (!rows.Begin((INT)cinfo->output_width, (INT)cinfo->output_height, d)) return false;
  // As many rows a call as the library makes at once (two for 4:2:0, whose upsampler
  // otherwise decodes the pair and copies one out). Every row gets written: the stdio
  // source never suspends.
  JDIMENSION batch =
      cinfo->rec_outbuf_height < KZIMG_ROWS_MAX ? cinfo->rec_outbuf_height : KZIMG_ROWS_MAX;
  while (cinfo->output_scanline < cinfo->output_height) {
    INT y = (INT)cinfo->output_scanline;
    JDIMENSION n = cinfo->output_height - cinfo->output_scanline;
    if (n > batch) n = batch;
    JSAMPROW lines[KZIMG_ROWS_MAX];
    for (JDIMENSION k = 0; k < n; ++k) lines[k] = rows.Row(y + (INT)k);
    JDIMENSION got = jpeg_read_scanlines(cinfo, lines, n);
    for (JDIMENSION k = 0; k < got; ++k) rows.RowDone(y + (INT)k);
  }
  jpeg_finish_decompress(cinfo);

  *width = (INT)cinfo->output_width;
  *height = (INT)cinfo->output_height;
  *depth = d;
  return true;
}

// The rows of KzImg_LoadJpg: one block, as they come.
class JpgBlock : public KzImgRows {
 public:
  JpgBlock() : KzImgRows(false) {}
  ~JpgBlock() override { KzImg_Free(m_pBlock); }

  bool Begin(INT width, INT height, INT depth) override {
    m_nRow = (size_t)width * depth;
    m_pBlock = KzImg_Alloc(m_nRow * height);
    return m_pBlock != nullptr;
  }
  BYTE* Row(INT y) override { return m_pBlock + m_nRow * y; }
  void RowDone(INT) override {}

  BYTE* Release() {
    BYTE* block = m_pBlock;
    m_pBlock = nullptr;
    return block;
  }

 private:
  size_t m_nRow = 0;
  BYTE* m_pBlock = nullptr;
};

}  // namespace

INT KzImg_ReadJpg(KzImgRows& rows, INT* width, INT* height, INT* depth, const char* file) {
  JpgJob job;
  job.fp = file ? fopen(file, "rb") : nullptr;
  if (!job.fp) {
    fprintf(stderr, "can't open %s\n", file ? file : "");
    return -1;
  }
  INT w = 0, h = 0, d = 0;
  if (!JpgDecode(job, rows, &w, &h, &d)) return -1;
  *width = w;
  *height = h;
  *depth = d;
  return 0;
}

INT KzImg_LoadJpg(BYTE** pixels, INT* width, INT* height, INT* depth, const char* file) {
  JpgBlock block;
  if (KzImg_ReadJpg(block, width, height, depth, file) < 0) return -1;
  *pixels = block.Release();
  return 0;
}
