// The z-up camera: view and projection matrices, moves and turns, frustum planes.
#include "ZMX_Base.h"

namespace {

const FLOAT kPi = 3.1415927f;

// A camera in a z-up world whose state is an eye, a look point and an up vector. Setting these,
// moving or turning rebuilds the view matrix at once, while the axes, frustum corners and planes
// change only in Update, so call it after the last change and before reading them.
class CZmxCamera : public IZMX_Camera {
 public:
  // The default view and projection values do not reach the matrices here: both stay identity
  // until a setter, move or turn builds them.
  CZmxCamera()
      : m_pDev(nullptr),
        m_dType(ZMXCAMERA_TYPE),
        m_vcEye(10, -390, 40),
        m_vcLook(0, 0, 0),
        m_vcUp(0, 0, 1),
        m_fScnW(320),
        m_fScnH(240),
        m_fFov(kPi / 4),
        m_fAsp(320.0f / 240.0f),
        m_fNear(1.0f),
        m_fFar(5000.0f) {
    // The matrices start as the identity, the derived vectors and planes as zero.
    for (ZMXVECTOR3& v : m_vcAxis) v = ZMXVECTOR3(0, 0, 0);
    for (ZMXVECTOR3& v : m_vcFrustum) v = ZMXVECTOR3(0, 0, 0);
  }

  void SetDevice(PZMR_DEVICE pDev) { m_pDev = pDev; }

  INT Update() override;
  INT SetTransformAll() override {
    Update();
    SetTransformView();
    SetTransformProj();
    return 0;
  }
  INT SetTransformView() override {
    // The device gets a converted copy; m_mtViw, which GetMatrixView returns, keeps the z-up
    // layout.
    ZMXMATRIX mtG = DeviceView();
    m_pDev->SetTransform(ZMR_TS_VIEW, &mtG);
    return 0;
  }
  INT SetTransformProj() override {
    m_pDev->SetTransform(ZMR_TS_PROJECTION, &m_mtPrj);
    return 0;
  }
  INT SetAttrib(INT, ZMR_HANDLE) override { return -1; }
  DWORD GetType() override { return m_dType; }

  void SetParamView(const FLOAT* pEye, const FLOAT* pLook, const FLOAT* pUp) override {
    m_vcEye = Vec(pEye);
    m_vcLook = Vec(pLook);
    m_vcUp = Vec(pUp);
    BuildView();
  }
  void SetParamProj(FLOAT fFov, FLOAT fScnW, FLOAT fScnH, FLOAT fNear, FLOAT fFar) override {
    m_fFov = fFov;
    m_fScnW = fScnW;
    m_fScnH = fScnH;
    m_fNear = fNear;
    m_fFar = fFar;
    // The height must not be zero. A screen of 800 by 600 gives 1.333.
    m_fAsp = fScnW / fScnH;
    m_mtPrj.PerspectiveFovRH(m_fFov, m_fAsp, m_fNear, m_fFar);
  }
  void SetMatrixView(const FLOAT* pMatrix) override {
    // Null selects the identity. Eye, look and up are left alone, so the next move or turn
    // rebuilds the view from them and discards this matrix.
    m_mtViw = pMatrix ? ZMXMATRIX(pMatrix) : ZMXMATRIX();
  }
  void SetMatrixProj(const FLOAT* pMatrix) override {
    m_mtPrj = pMatrix ? ZMXMATRIX(pMatrix) : ZMXMATRIX();
  }
  void GetParamView(FLOAT* pEye, FLOAT* pLook, FLOAT* pUp) override {
    Put(pEye, m_vcEye);
    Put(pLook, m_vcLook);
    Put(pUp, m_vcUp);
  }
  void GetParamProj(FLOAT* pFov, FLOAT* pScnW, FLOAT* pScnH, FLOAT* pNear, FLOAT* pFar) override {
    if (pFov) *pFov = m_fFov;
    if (pScnW) *pScnW = m_fScnW;
    if (pScnH) *pScnH = m_fScnH;
    if (pNear) *pNear = m_fNear;
    if (pFar) *pFar = m_fFar;
  }

  const FLOAT* GetMatrixView() override { return m_mtViw; }
  const FLOAT* GetMatrixProj() override { return m_mtPrj; }
  const FLOAT* GetEye() override { return m_vcEye; }
  const FLOAT* GetLook() override { return m_vcLook; }
  const FLOAT* GetUp() override { return m_vcUp; }
  const FLOAT* GetAxisX() override { return m_vcAxis[0]; }
  const FLOAT* GetAxisY() override { return m_vcAxis[1]; }
  const FLOAT* GetAxisZ() override { return m_vcAxis[2]; }
  const FLOAT* GetFrustumPlanes() override { return m_plFrustum[0]; }
  const FLOAT* GetFrustumPoints() override { return m_vcFrustum[0]; }

  void MoveSideward(FLOAT fDistance) override {
    // Looking along +y with z up, the cross product is +x, so a positive distance moves right.
    ZMXVECTOR3 vcD = (m_vcLook - m_vcEye) ^ m_vcUp;
    Move(vcD.Normalize() * fDistance);
  }
  void MoveForward(FLOAT fDistance, FLOAT) override {
    // The whole look direction counts, height included: a camera looking down also sinks as it
    // advances.
    ZMXVECTOR3 vcD = m_vcLook - m_vcEye;
    Move(vcD.Normalize() * fDistance);
  }
  void RotateYaw(FLOAT fFactor, FLOAT fDegrees) override {
    ZMXMATRIX mtR;
    // The turn is about the world's z axis, not the camera's up vector, so yawing a pitched camera
    // does not tilt the horizon.
    mtR.RotationZ(Radians(fFactor, fDegrees));
    Turn(mtR);
  }
  void RotatePitch(FLOAT fFactor, FLOAT fDegrees) override {
    // The first column of the view matrix is the camera's right axis in world space. Reading it
    // here rather than from m_vcAxis keeps pitch correct when Update has not run since the last
    // turn.
    ZMXVECTOR3 vcAxis(m_mtViw._11, m_mtViw._21, m_mtViw._31);
    ZMXMATRIX mtR;
    mtR.RotationAxis(&vcAxis, Radians(fFactor, fDegrees));
    Turn(mtR);
  }

 private:
  static ZMXVECTOR3 Vec(const FLOAT* p) { return p ? ZMXVECTOR3(p) : ZMXVECTOR3(0, 0, 0); }
  static void Put(FLOAT* p, const ZMXVECTOR3& v) {
    if (p) {
      p[0] = v.x;
      p[1] = v.y;
      p[2] = v.z;
    }
  }
  static FLOAT Radians(FLOAT fFactor, FLOAT fDegrees) { return fFactor * fDegrees * kPi / 180.0f; }

  void BuildView() { m_mtViw.LookAtZUp(&m_vcEye, &m_vcLook, &m_vcUp); }
  void Move(const ZMXVECTOR3& vcD) {
    m_vcEye += vcD;
    m_vcLook += vcD;
    BuildView();
  }
  // Turns the look direction and the up vector about the eye.
  void Turn(const ZMXMATRIX& mtR) {
    // Rotating the offset from the eye, not the look point itself, leaves the eye in place. Up
    // turns along with it, so the two keep their angle.
    ZMXVECTOR3 vcD = m_vcLook - m_vcEye;
    mtR.TransformCoord(&vcD, &vcD);
    mtR.TransformCoord(&m_vcUp, &m_vcUp);
    m_vcLook = vcD + m_vcEye;
    BuildView();
  }

  // The z-up view in GL eye space: view y (forward) becomes -z, view z (up) becomes y.
  ZMXMATRIX DeviceView() const {
    const FLOAT* v = m_mtViw;
    // Points are row vectors, so swapping columns remaps the result's axes: a view point 5 ahead
    // and 2 up, (0, 5, 2), becomes (0, 2, -5).
    return ZMXMATRIX(v[0], v[2], -v[1], -v[3], v[4], v[6], -v[5], -v[7], v[8], v[10], -v[9], -v[11],
                     v[12], v[14], -v[13], v[15]);
  }

  PZMR_DEVICE m_pDev;
  DWORD m_dType;
  ZMXVECTOR3 m_vcEye;
  ZMXVECTOR3 m_vcLook;
  ZMXVECTOR3 m_vcUp;
  FLOAT m_fScnW;
  FLOAT m_fScnH;
  FLOAT m_fFov;
  FLOAT m_fAsp;
  FLOAT m_fNear;
  FLOAT m_fFar;
  ZMXMATRIX m_mtViw;
  ZMXMATRIX m_mtPrj;
  ZMXMATRIX m_mtVwPj;
  ZMXMATRIX m_mtVwPjI;
  ZMXVECTOR3 m_vcAxis[3];
  ZMXPLANE m_plFrustum[6];
  ZMXVECTOR3 m_vcFrustum[8];
};

INT CZmxCamera::Update() {
  const FLOAT* v = m_mtViw;
  m_vcAxis[0] = ZMXVECTOR3(v[0], v[4], v[8]);
  m_vcAxis[1] = ZMXVECTOR3(v[1], v[5], v[9]);
  m_vcAxis[2] = ZMXVECTOR3(v[2], v[6], v[10]);

  // With row vectors the view comes first and the projection second. The inverse then takes
  // projected corners back to world space.
  m_mtVwPj = DeviceView() * m_mtPrj;
  m_mtVwPjI.Inverse(&m_mtVwPj, 0);

  // Corners run bottom left, bottom right, top right, top left, first at depth 0 and then at depth
  // 1. The side planes below pick theirs by index, so this order must hold.
  static const FLOAT kCube[8][3] = {
      {-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0},
      {-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1},
  };
  for (int i = 0; i < 8; ++i) {
    ZMXVECTOR3 vcP(kCube[i]);
    m_mtVwPjI.TransformCoord(&m_vcFrustum[i], &vcP);
  }

  const ZMXVECTOR3& vcF = m_vcAxis[1];
  const ZMXVECTOR3* c = m_vcFrustum;
  ZMXVECTOR3 vcNear = m_vcEye + vcF * m_fNear, vcFar = m_vcEye + vcF * m_fFar, vcBack = -vcF;
  // The near normal points back and the far one forward, both out of the frustum. For an eye at
  // the origin looking along +y with near 1 and far 5000, the planes lie at y = 1 and y = 5000.
  m_plFrustum[0].FromPointNormal(&vcNear, &vcBack);
  m_plFrustum[1].FromPointNormal(&vcFar, &vcF);
  // Left, right, top and bottom follow, each through the eye and two far corners. Swapping the two
  // corners would flip the plane's normal.
  m_plFrustum[2].FromPoints(&m_vcEye, &c[7], &c[4]);
  m_plFrustum[3].FromPoints(&m_vcEye, &c[5], &c[6]);
  m_plFrustum[4].FromPoints(&m_vcEye, &c[6], &c[7]);
  m_plFrustum[5].FromPoints(&m_vcEye, &c[4], &c[5]);
  return 0;
}

}  // namespace

INT ZMX_CreateCamera(char*, IZMX_Camera** pOut, ZMR_HANDLE pDev, ZMR_HANDLE, ZMR_HANDLE,
                     ZMR_HANDLE) {
  if (!pOut) return ZMR_ECREATE;
  *pOut = nullptr;
  // A missing device fails with the output already null. On success the caller owns the camera and
  // releases it through ZMX_DestroyCamera.
  if (!pDev) return ZMR_ECREATE;
  CZmxCamera* pCam = new CZmxCamera;
  pCam->SetDevice((PZMR_DEVICE)pDev);
  *pOut = pCam;
  return 0;
}

INT ZMX_DestroyCamera(IZMX_Camera** pCam) {
  // Clearing the caller's pointer after the delete makes a repeated call do nothing.
  if (pCam && *pCam) {
    delete *pCam;
    *pCam = nullptr;
  }
  return 0;
}
