// Device set-up and tear-down with their console lines captured, for the display tests of
// every back end.
#ifndef ZMR_TESTS_DEVICE_CAPTURE_H
#define ZMR_TESTS_DEVICE_CAPTURE_H

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "ZMR_Base.h"

inline LRESULT DefaultProc(ZMR_HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) {
  return ZMR_DefWindowProc(hWnd, nMsg, wParam, lParam);
}

struct Created {
  INT nResult;
  std::string sOut;
};

inline Created CreateCapturing(ZMR_HANDLE hWnd, PZMR_DEVICE* pDev) {
  testing::internal::CaptureStdout();
  INT r = ZMR_CreateDevice(nullptr, pDev, hWnd, nullptr, nullptr, nullptr);
  std::fflush(stdout);
  return {r, testing::internal::GetCapturedStdout()};
}

inline std::string DestroyCapturing(PZMR_DEVICE* pDev) {
  testing::internal::CaptureStdout();
  ZMR_DestroyDevice(pDev);
  std::fflush(stdout);
  return testing::internal::GetCapturedStdout();
}

#endif
