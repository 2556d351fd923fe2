// One expression of the math classes, MATH_FORM, compiled alone by the table beside this file.
#include "ZMR_Math.h"

void Form(ZMXVECTOR2S s2, ZMXVECTOR2X x2, ZMXVECTOR3X x3, ZMXVECTOR2 v2, ZMXVECTOR3 v3,
          ZMXVECTOR4 v4, ZMXCOLOR c, ZMXQUATERNION q, ZMXPLANE p, ZMXMATRIX m, const FLOAT* f) {
  (void)s2, (void)x2, (void)x3, (void)v2, (void)v3, (void)v4, (void)c, (void)q, (void)p, (void)m,
      (void)f;
  (void)(MATH_FORM);
}
