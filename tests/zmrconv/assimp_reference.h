// What a source scene draws, as Assimp reads it and independently of the converter: every
// triangle corner in world space, turned to the kit's z-up and its unit, with its u, v,
// node by node (parents first), mesh by mesh, face by face; at rest or at a time of the
// first animation (tracks interpolated linearly, held before the first key and after the
// last, as glTF and Assimp's own viewer play them).
#ifndef ASSIMP_REFERENCE_H
#define ASSIMP_REFERENCE_H

#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

struct RefCorner {
  double x, y, z, u, v;
};

// The kit's unit is the metre; an FBX file gives centimetres per unit.
inline double RefUnit(const aiScene& s) {
  float cm = 0;
  return s.mMetaData && s.mMetaData->Get("UnitScaleFactor", cm) && cm > 0 ? cm / 100.0 : 1.0;
}

template <class Key, class Value, class Mix>
Value RefSample(const Key* keys, unsigned n, double t, Value rest, Mix mix) {
  if (n == 0) return rest;
  if (t <= keys[0].mTime) return keys[0].mValue;
  for (unsigned i = 0; i + 1 < n; ++i)
    if (t < keys[i + 1].mTime)
      return mix(keys[i].mValue, keys[i + 1].mValue,
                 (float)((t - keys[i].mTime) / (keys[i + 1].mTime - keys[i].mTime)));
  return keys[n - 1].mValue;
}

// The node's local transform at time t (ticks) of anim, or at rest for no animation.
inline aiMatrix4x4 RefLocal(const aiNode& node, const aiAnimation* anim, double t) {
  for (unsigned i = 0; anim && i < anim->mNumChannels; ++i) {
    const aiNodeAnim& c = *anim->mChannels[i];
    if (c.mNodeName != node.mName) continue;
    aiVector3D s, p;
    aiQuaternion r;
    node.mTransformation.Decompose(s, r, p);
    auto lerp = [](const aiVector3D& a, const aiVector3D& b, float f) { return a + (b - a) * f; };
    auto slerp = [](const aiQuaternion& a, const aiQuaternion& b, float f) {
      aiQuaternion q;
      aiQuaternion::Interpolate(q, a, b, f);
      return q.Normalize();
    };
    return aiMatrix4x4(RefSample(c.mScalingKeys, c.mNumScalingKeys, t, s, lerp),
                       RefSample(c.mRotationKeys, c.mNumRotationKeys, t, r, slerp),
                       RefSample(c.mPositionKeys, c.mNumPositionKeys, t, p, lerp));
  }
  return node.mTransformation;
}

inline std::vector<RefCorner> RefCorners(const aiScene& s, const aiAnimation* anim, double t) {
  const double unit = RefUnit(s);
  std::vector<RefCorner> out;
  std::function<void(const aiNode&, const aiMatrix4x4&)> walk = [&](const aiNode& n,
                                                                    const aiMatrix4x4& parent) {
    aiMatrix4x4 world = parent * RefLocal(n, anim, t);
    for (unsigned k = 0; k < n.mNumMeshes; ++k) {
      const aiMesh& m = *s.mMeshes[n.mMeshes[k]];
      for (unsigned f = 0; f < m.mNumFaces; ++f) {
        if (m.mFaces[f].mNumIndices != 3) continue;
        for (int c = 0; c < 3; ++c) {
          unsigned i = m.mFaces[f].mIndices[c];
          aiVector3D p = world * m.mVertices[i];
          RefCorner rc = {p.x * unit, -p.z * unit, p.y * unit, 0, 0};  // y-up to z-up
          if (m.HasTextureCoords(0))
            rc.u = m.mTextureCoords[0][i].x, rc.v = m.mTextureCoords[0][i].y;
          out.push_back(rc);
        }
      }
    }
    for (unsigned i = 0; i < n.mNumChildren; ++i) walk(*n.mChildren[i], world);
  };
  walk(*s.mRootNode, aiMatrix4x4());
  return out;
}

// Every time, in seconds, at which a channel of anim has a key.
inline std::vector<double> RefKeyTimes(const aiAnimation& anim) {
  double tps = anim.mTicksPerSecond > 0 ? anim.mTicksPerSecond : 25;
  std::set<double> t;
  for (unsigned i = 0; i < anim.mNumChannels; ++i) {
    const aiNodeAnim& c = *anim.mChannels[i];
    for (unsigned k = 0; k < c.mNumPositionKeys; ++k) t.insert(c.mPositionKeys[k].mTime / tps);
    for (unsigned k = 0; k < c.mNumRotationKeys; ++k) t.insert(c.mRotationKeys[k].mTime / tps);
    for (unsigned k = 0; k < c.mNumScalingKeys; ++k) t.insert(c.mScalingKeys[k].mTime / tps);
  }
  return std::vector<double>(t.begin(), t.end());
}

#endif
