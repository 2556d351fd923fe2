// What an ASE file itself says about its meshes, read independently of the loader: per
// "*GEOMOBJECT" line, in file order, the vertex, face, texture vertex and texture face
// lines by their own index. The drawn geometry is compared with
// this.
#ifndef ASE_TEXT_H
#define ASE_TEXT_H

#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

struct AseTextMesh {
  int nVtx = 0, nFce = 0, nTvtx = 0, nTfce = 0;  // declared counts
  std::map<int, std::vector<float>> vtx, tvtx;   // index -> x, y, z / u, v, w
  std::map<int, std::vector<int>> fce, tfce;     // index -> a, b, c
};

// UTF-16 text with a byte-order mark as UTF-8; other text as it is.
inline std::string AseTextUtf8(const std::string& raw) {
  if (raw.size() < 2) return raw;
  bool le = (unsigned char)raw[0] == 0xFF && (unsigned char)raw[1] == 0xFE;
  bool be = (unsigned char)raw[0] == 0xFE && (unsigned char)raw[1] == 0xFF;
  if (!le && !be) return raw;
  std::string out;
  auto unit = [&](size_t i) {
    unsigned a = (unsigned char)raw[i], b = (unsigned char)raw[i + 1];
    return le ? (a | b << 8) : (b | a << 8);
  };
  for (size_t i = 2; i + 1 < raw.size(); i += 2) {
    unsigned c = unit(i);
    if (c >= 0xD800 && c < 0xDC00 && i + 3 < raw.size()) {
      c = 0x10000 + ((c - 0xD800) << 10) + (unit(i + 2) - 0xDC00);
      i += 2;
    }
    if (c < 0x80) {
      out += (char)c;
    } else if (c < 0x800) {
      out += (char)(0xC0 | c >> 6);
      out += (char)(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += (char)(0xE0 | c >> 12);
      out += (char)(0x80 | ((c >> 6) & 0x3F));
      out += (char)(0x80 | (c & 0x3F));
    } else {
      out += (char)(0xF0 | c >> 18);
      out += (char)(0x80 | ((c >> 12) & 0x3F));
      out += (char)(0x80 | ((c >> 6) & 0x3F));
      out += (char)(0x80 | (c & 0x3F));
    }
  }
  return out;
}

inline std::vector<AseTextMesh> AseTextMeshes(const std::string& raw) {
  std::vector<AseTextMesh> out;
  std::istringstream in(AseTextUtf8(raw));
  std::string line;
  bool inGeo = false;
  while (std::getline(in, line)) {
    std::istringstream ls(line);
    std::vector<std::string> t;
    for (std::string w; ls >> w;) t.push_back(w);
    if (t.empty()) continue;
    std::string key = t[0];
    for (char& c : key) c = (char)toupper((unsigned char)c);
    // Only geometry objects count; the TM rows of a camera or helper are not theirs.
    if (key.size() > 7 && key.compare(key.size() - 6, 6, "OBJECT") == 0) {
      inGeo = key == "*GEOMOBJECT";
      if (inGeo) out.emplace_back();
      continue;
    }
    if (!inGeo) continue;
    AseTextMesh& m = out.back();
    auto num = [&](size_t i) { return i < t.size() ? strtof(t[i].c_str(), nullptr) : 0.0f; };
    auto inum = [&](size_t i) { return i < t.size() ? atoi(t[i].c_str()) : 0; };
    if (key == "*MESH_NUMVERTEX") {
      m.nVtx = inum(1);
    } else if (key == "*MESH_NUMFACES") {
      m.nFce = inum(1);
    } else if (key == "*MESH_NUMTVERTEX") {
      m.nTvtx = inum(1);
    } else if (key == "*MESH_NUMTVFACES") {
      m.nTfce = inum(1);
    } else if (key == "*MESH_VERTEX") {
      m.vtx[inum(1)] = {num(2), num(3), num(4)};
    } else if (key == "*MESH_TVERT") {
      m.tvtx[inum(1)] = {num(2), num(3), num(4)};
    } else if (key == "*MESH_TFACE") {
      m.tfce[inum(1)] = {inum(2), inum(3), inum(4)};
    } else if (key == "*MESH_FACE") {
      // "*MESH_FACE 0: A: 1 B: 2 C: 3", the colon after the face number optional
      std::vector<int> abc(3, 0);
      for (size_t i = 2; i + 1 < t.size(); ++i)
        for (int k = 0; k < 3; ++k)
          if (t[i] == std::string(1, (char)('A' + k)) + ":") abc[k] = inum(i + 1);
      m.fce[inum(1)] = abc;
    }
  }
  return out;
}

#endif
