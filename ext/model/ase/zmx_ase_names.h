// Geometry looked up by name, for the animation targets of the parser and the parent
// links of the builder.
#ifndef ZMX_ASE_NAMES_H
#define ZMX_ASE_NAMES_H

#include <string>
#include <unordered_map>
#include <vector>

#include "model/ase/zmx_ase_scene.h"

// The first geometry of each name, names compared without regard to ASCII letter case;
// a lookup per animation block and per parent link keeps large scenes linear.
class AseNameIndex {
 public:
  explicit AseNameIndex(const std::vector<ZMXASE_SCN_GEO>& geo) {
    m_Map.reserve(geo.size());
    for (size_t i = 0; i < geo.size(); ++i) m_Map.emplace(Key(geo[i].sName), (INT)i);
  }
  INT Find(const char* name) const {
    auto it = m_Map.find(Key(name));
    return it == m_Map.end() ? -1 : it->second;
  }

 private:
  static std::string Key(const char* s) {
    std::string k(s);
    for (char& c : k) c = (c >= 'A' && c <= 'Z') ? (char)(c + 32) : c;
    return k;
  }
  std::unordered_map<std::string, INT> m_Map;
};

#endif
