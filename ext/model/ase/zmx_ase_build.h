// The builder: scene records (zmx_ase_scene.h) into the render records of a text-loaded
// model (zmx_model_rec.h), ready to animate, draw and write out.
#ifndef ZMX_ASE_BUILD_H
#define ZMX_ASE_BUILD_H

#include "model/ase/zmx_ase_scene.h"
#include "model/zmx_model_rec.h"

// Builds header, materials and geometry from scene; *mtl and *geo become new[] arrays of
// header->nMtl and header->nGeo records (null for none), which the caller releases with
// delete[]. Per geometry: a node TM whose rotation has no inverse is taken as a plain
// translation; the parent is the first geometry of the parent name (ASCII letter case
// ignored) and the relative TM is node TM x inverse(parent's node TM); positions move
// into node space. A geometry with texture faces and a material draws with vertex format
// 9, one render vertex per distinct (position, texture vertex) pair its faces use; any
// other geometry with positions draws with format 1, one render vertex per position.
// Faces with an index outside their arrays are left out; faces that 16-bit indices
// cannot reach are left out with one "Err:" line naming the geometry and their count.
// Returns 0, or ZMR_EFAIL (after an "Err:" line, nothing left allocated) when memory
// runs out.
ZMR_API INT ZmxAse_Build(const ZMXASE_SCN& scene, ZMXASE_HEADER* header, ZMXASE_MTL** mtl,
                         ZMXASE_GEO** geo);
// The same, taking the scene's key tracks rather than copying them.
ZMR_API INT ZmxAse_Build(ZMXASE_SCN&& scene, ZMXASE_HEADER* header, ZMXASE_MTL** mtl,
                         ZMXASE_GEO** geo);

#endif
