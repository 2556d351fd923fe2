// Animation, drawing and the attribute codes, written once for the two source models and
// their instances: over one play-state record, which every model keeps, and over the
// source's geometry as animation and drawing read it.
#ifndef ZMX_PLAY_H
#define ZMX_PLAY_H

#include "ZMX_Base.h"
#include "model/zmx_model_rec.h"

// What makes a model move: the scene's frames, its own time and played range, and its
// world matrix. Source models and instances keep one each.
struct ZMXASE_PLAY {
  INT m_nFrmF = 0, m_nFrmL = 0;  // the scene's first and last frame
  INT m_nFrmS = 0;               // the scene's frames per second
  DOUBLE m_dFrame = 0;           // fractional frame of the last FrameMove
  DOUBLE m_dTime = 0;            // seconds
  INT m_nFrmBgn = 0, m_nFrmEnd = 0;
  ZMXMATRIX m_mtWorld;
};

// Per-geometry state of an instance: its own animated matrices.
struct ZMXASE_NODE {
  ZMXMATRIX mtW;
  ZMXMATRIX mtL;
  INT nPrnt;
  ZMXASE_NODE() : nPrnt(-1) {}
};

// One geometry as animation and drawing read it, whichever file it came from: made once
// per load, it points into the source's records, which stay as they are while loaded.
struct ZMXASE_DRAWN {
  const ZMXMATRIX* pTm;  // rest pose: the relative TM
  const ZMXASE_KEY* pRot;
  INT nRot;
  const ZMXASE_KEY* pTrs;
  INT nTrs;
  INT nPrnt;                   // parent index, -1 for none
  IZMR_Texture* const* ppTex;  // the material's texture slot; null for no material
  INT nFVF, nStrd;             // vertex format and stride
  INT nRfce;                   // faces drawn
  const ZMXASE_FACE* pRfce;
  const void* pRvtx;  // null draws nothing
  ZMXMATRIX* pW;      // the source's own animated matrices
  ZMXMATRIX* pL;
};

// Local matrix at a fractional frame from a rest pose and two key tracks.
void ZmxAse_Animate(ZMXMATRIX* out, const ZMXMATRIX& tm, const ZMXASE_KEY* rot, INT nRot,
                    const ZMXASE_KEY* trs, INT nTrs, FLOAT x);

// The local matrix of one geometry at a fractional frame.
void ZmxAse_AnimateGeo(ZMXMATRIX* out, const ZMXASE_DRAWN& g, FLOAT frame);

// Turns the time into a frame; once the frame reaches the last one, the fraction of the
// frame number becomes the new time. Returns the frame to animate at.
FLOAT ZmxAse_Frame(ZMXASE_PLAY* play);

// Local matrices from the keys, world matrices down the hierarchy of the nGeo geometries:
// into node (one per geometry), or into the source's own matrices when node is null. A
// parent of higher index gives its matrix of the previous pass.
void ZmxAse_Pose(const ZMXASE_DRAWN* geo, INT nGeo, ZMXASE_NODE* node, FLOAT frame);

// Draws every geometry whose material has a texture, with the matrices of node (the
// source's own when null) times world; returns the closing SetTransformIdentity's result.
INT ZmxAse_Render(PZMR_DEVICE dev, const ZMXASE_DRAWN* geo, INT nGeo, const ZMXASE_NODE* node,
                  const ZMXMATRIX& world);

// The attribute codes that every model class answers alike; -1 for any other. The
// geometry world matrices of 0x1005 and 0x1006 are the source's own, those of geo.
INT ZmxAse_SetAttrib(ZMXASE_PLAY* play, INT code, ZMR_HANDLE value);
INT ZmxAse_GetAttrib(ZMXASE_PLAY* play, const ZMXASE_DRAWN* geo, INT nGeo, INT code,
                     ZMR_HANDLE value);

#endif
