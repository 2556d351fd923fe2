// Shared by the model fuzz targets: a private scratch folder for the input file and the
// side files that loading writes beside it.
#ifndef MODEL_FUZZ_H
#define MODEL_FUZZ_H

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "ZMX_Base.h"

// Never destroyed, so that the clean-up at exit can still name it.
inline const std::string& FuzzDir() {
  static const std::string* dir = [] {
    char tmpl[] = "/tmp/zmx_fuzz_model_XXXXXX";
    if (!mkdtemp(tmpl)) abort();
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(FuzzDir(), ec);
    });
    return new std::string(tmpl);
  }();
  return *dir;
}

inline std::string FuzzWrite(const char* name, const uint8_t* data, size_t size) {
  std::string path = FuzzDir() + "/" + name;
  FILE* fp = fopen(path.c_str(), "wb");
  if (!fp || (size && fwrite(data, 1, size, fp) != size)) abort();
  fclose(fp);
  return path;
}

inline void FuzzPlayOne(IZMX_Model* m) {
  INT range[2] = {-5, 1000000};
  m->SetAttrib(ZMXMODEL_FRAME_RANGE, range);
  for (DOUBLE step : {0.0, 0.37, 1.0e6, -3.0}) {
    m->SetAttrib(ZMXMODEL_ADVANCE_TIME, &step);
    m->FrameMove();
  }
  struct {
    INT index;
    FLOAT m[16];
  } geo = {0, {}};
  m->GetAttrib(ZMXMODEL_GEO_WORLD, &geo);
}

// Loads a model of the kind from path; when that succeeds, animates it and an instance of
// it through its range and past both ends. False when the load fails.
inline bool FuzzLoadAndPlay(const char* kind, const std::string& path) {
  IZMX_Model* m = nullptr;
  if (ZMX_CreateModel(kind, &m, nullptr, (void*)path.c_str()) != 0) return false;
  FuzzPlayOne(m);
  IZMX_Model* inst = nullptr;
  if (ZMX_CreateModel(kind, &inst, nullptr, nullptr, m) != 0) abort();
  FuzzPlayOne(inst);
  ZMX_DestroyModel(&inst);
  ZMX_DestroyModel(&m);
  return true;
}

#endif
