// The model classes behind IZMX_Model: the two source models, which load a file and own
// its data, and their instances. Loading a text model reads the file, parses it
// (ase/zmx_ase_scene.h), builds the render records (ase/zmx_ase_build.h) and writes the
// side files (files/zmx_model_files.h); animation and drawing are zmx_play.h's.
#ifndef ZMX_MODEL_H
#define ZMX_MODEL_H

#include "ZMX_Base.h"
#include "model/zmx_model_rec.h"
#include "model/zmx_play.h"

#include <vector>

// What the two source models share: the device, the file name, the header, the playing
// state and the operations that work alike on both. Create clears the object, takes the
// device and the file name, loads through Load and plays the whole scene.
class CZmxAseSrc : public IZMX_Model, public ZMXASE_PLAY {
 public:
  PZMR_DEVICE m_pDev;
  char m_sFile[ZMXASE_TEX_LEN];
  ZMXASE_HEADER m_Header;
  std::vector<ZMXASE_DRAWN> m_vDrawn;  // per geometry, into the loaded records

  CZmxAseSrc();
  INT Create(ZMR_HANDLE p1 = 0, ZMR_HANDLE p2 = 0, ZMR_HANDLE p3 = 0, ZMR_HANDLE p4 = 0) override;
  INT FrameMove() override;
  INT Render() override;
  INT SetAttrib(INT code, ZMR_HANDLE value) override;
  INT GetAttrib(INT code, ZMR_HANDLE value) override;

  // Writes the local matrix of geometry index at the fractional frame into out.
  INT Animate(ZMXMATRIX* out, INT index, FLOAT frame);
  // Loads the diffuse textures of all materials from the model file's directory; 0 or
  // ZMR_EFILE.
  virtual INT LoadTextures(INT colorKey) = 0;

 protected:
  // Reads m_sFile into m_Header and the arrays and makes m_vDrawn; negative on failure.
  virtual INT Load() = 0;
};

// Text-loaded source model.
class CZmxAseTxt : public CZmxAseSrc {
 public:
  ZMXASE_MTL* m_pMtl = nullptr;
  ZMXASE_GEO* m_pGeo = nullptr;

  ~CZmxAseTxt() override { Destroy(); }
  INT Destroy() override;
  INT LoadTextures(INT colorKey) override;

  // Side files beside the ASE file, written in this order after the build; a file that
  // cannot be created is skipped.
  INT WriteCnf();  // "<dir><base>Cnf.txt"
  INT WriteAsb();  // "<drive><dir><base>.asb"
  INT WriteAst();  // "<drive><dir><base>.ast"

 protected:
  INT Load() override;  // reads, parses, builds and writes the side files
};

// Binary-loaded source model.
class CZmxAseBin : public CZmxAseSrc {
 public:
  ZMXASB_MTL* m_pMtl = nullptr;
  ZMXASB_GEO* m_pGeo = nullptr;

  ~CZmxAseBin() override { Destroy(); }
  INT Destroy() override;
  INT LoadTextures(INT colorKey) override;

 protected:
  INT Load() override;
};

// Instances: per-copy time, range, world matrix and node matrices over a source's data.
class CZmxAseInst : public IZMX_Model, public ZMXASE_PLAY {
 public:
  PZMR_DEVICE m_pDev = nullptr;  // the source's
  CZmxAseSrc* m_pSrc = nullptr;
  INT m_nFrmT = 0;  // the source's ticks per frame
  INT m_nMtl = 0;
  INT m_nGeo = 0;
  ZMXASE_NODE* m_pNode = nullptr;  // m_nGeo records

  ~CZmxAseInst() override { Destroy(); }
  INT Create(ZMR_HANDLE p1 = 0, ZMR_HANDLE p2 = 0, ZMR_HANDLE p3 = 0, ZMR_HANDLE p4 = 0) override;
  INT Destroy() override;
  INT FrameMove() override;
  INT Render() override;
  INT SetAttrib(INT code, ZMR_HANDLE value) override;
  INT GetAttrib(INT code, ZMR_HANDLE value) override;

 protected:
  // The source model as a source of this instance's kind; null when it is none.
  virtual CZmxAseSrc* Accept(IZMX_Model* source) const = 0;
};

class CZmxAseTxtInst : public CZmxAseInst {
 protected:
  CZmxAseSrc* Accept(IZMX_Model* source) const override {
    return dynamic_cast<CZmxAseTxt*>(source);
  }
};

class CZmxAseBinInst : public CZmxAseInst {
 protected:
  CZmxAseSrc* Accept(IZMX_Model* source) const override {
    return dynamic_cast<CZmxAseBin*>(source);
  }
};

#endif
