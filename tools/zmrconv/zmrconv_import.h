// The converter's import of the formats artists export (glTF 2.0, FBX, COLLADA, OBJ)
// through Assimp, into the scene records that the kit's ASE parser fills, so that the
// kit's own builder and writers make the model files. Only the converter links Assimp.
#ifndef ZMRCONV_IMPORT_H
#define ZMRCONV_IMPORT_H

#include <cstdint>
#include <string>
#include <vector>

#include "model/ase/zmx_ase_scene.h"

// A texture that the source carries inside itself, to be written beside the model.
struct ZmrConvEmbedded {
  std::string sName;           // file name in the source's folder
  std::vector<uint8_t> bytes;  // the whole file
};

struct ZmrConvImport {
  ZMXASE_SCN scene;
  std::vector<ZmrConvEmbedded> embedded;
  std::vector<std::string> textures;  // every texture the materials name, relative to the folder
  std::vector<std::string> notes;     // what the kit cannot draw, and the importer's own messages
};

// The post-processing asked of Assimp: triangles, shared vertices, checked indices.
unsigned ZmrConv_ImportFlags();

// Imports file, a name in the current folder, into out. anim names the animation to take
// (empty: the first). Returns "" or what went wrong; the notes are filled either way.
std::string ZmrConv_Import(const std::string& file, const std::string& anim, ZmrConvImport* out);

#endif
