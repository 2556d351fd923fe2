// JPEG through libjpeg's 6b interface: RGB or one grey channel out, top row first.
#include "image/img_local.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <jpeglib.h>

namespace {

// Progressive files may carry any number of scans; past this many the file is hostile.
const long JPG_MAX_SCANS = 1000;

struct JpgError {
    jpeg_error_mgr mgr;
    jmp_buf jump;
};

void JpgFatal(j_common_ptr cinfo)
{
    (*cinfo->err->output_message)(cinfo);
    longjmp(reinterpret_cast<JpgError*>(cinfo->err)->jump, 1);
}

void JpgProgress(j_common_ptr cinfo)
{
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
    BYTE* block = nullptr;

    ~JpgJob()
    {
        KzImg_Free(block);
        if (created)
            jpeg_destroy_decompress(&cinfo);
        if (fp)
            fclose(fp);
    }
};

bool JpgDecode(JpgJob& job, INT* width, INT* height, INT* depth)
{
    j_decompress_ptr cinfo = &job.cinfo;
    cinfo->err = jpeg_std_error(&job.err.mgr);
    job.err.mgr.error_exit = JpgFatal;
    if (setjmp(job.err.jump))
        return false;

    fseek(job.fp, 0, SEEK_END);
    long fileLen = ftell(job.fp);
    fseek(job.fp, 0, SEEK_SET);

    jpeg_create_decompress(cinfo);
    job.created = true;
    job.progress.progress_monitor = JpgProgress;
    cinfo->progress = &job.progress;
    jpeg_stdio_src(cinfo, job.fp);
    jpeg_read_header(cinfo, TRUE);

    // Checked before decompression starts, since a progressive file makes the library
    // hold the whole image's coefficients.
    jpeg_calc_output_dimensions(cinfo);
    INT d = cinfo->output_components;
    if ((d != 1 && d != 3)
        || !KzImg_SizeFits(cinfo->image_width, cinfo->image_height, d, fileLen, KZIMG_RATIO_JPEG))
        return false;

    jpeg_start_decompress(cinfo);
    size_t row = (size_t)cinfo->output_width * cinfo->output_components;
    size_t size = row * cinfo->output_height;
    job.block = KzImg_Alloc(size);
    if (!job.block)
        return false;
    memset(job.block, 0, size);
    while (cinfo->output_scanline < cinfo->output_height) {
        JSAMPROW line = job.block + row * cinfo->output_scanline;
        jpeg_read_scanlines(cinfo, &line, 1);
    }
    jpeg_finish_decompress(cinfo);

    *width = (INT)cinfo->output_width;
    *height = (INT)cinfo->output_height;
    *depth = cinfo->output_components;
    return true;
}

} // namespace

INT KzImg_LoadJpg(BYTE** pixels, INT* width, INT* height, INT* depth, const char* file)
{
    JpgJob job;
    job.fp = file ? fopen(file, "rb") : nullptr;
    if (!job.fp) {
        fprintf(stderr, "can't open %s\n", file ? file : "");
        return -1;
    }
    INT w = 0, h = 0, d = 0;
    if (!JpgDecode(job, &w, &h, &d))
        return -1;
    *pixels = job.block;
    job.block = nullptr;
    *width = w;
    *height = h;
    *depth = d;
    return 0;
}
