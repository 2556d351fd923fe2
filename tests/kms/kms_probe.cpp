// The emulated machine's input check on the kms back end: a window of the given size
// (640 x 480 unless told) whose colour tells what the input object reads, green while a key
// slot is held and blue otherwise. Prints "ready" once the first frame is shown, "key <slot>"
// when a slot goes down and "touch <x> <y>" (window pixels) when the touch goes down; ends
// on START, printing "frames <n> in <ms> ms" (what a clear and a present cost).
#include <cstdio>
#include <cstdlib>

#include "ZMR_Base.h"
#include "ZMX_Input.h"

namespace {

LRESULT WndProc(ZMR_HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) {
  return ZMR_DefWindowProc(hWnd, nMsg, wParam, lParam);
}

}  // namespace

int main(int argc, char** argv) {
  const INT nW = argc > 2 ? std::atoi(argv[1]) : 640, nH = argc > 2 ? std::atoi(argv[2]) : 480;
  ZMR_Init();
  ZMR_HWND hWnd = ZMR_CreateWindow(WndProc, "kms probe", nW, nH);
  PZMR_DEVICE pDev = nullptr;
  PZMX_INPUT pInput = nullptr;
  if (!hWnd || ZMR_CreateDevice(nullptr, &pDev, hWnd, nullptr, nullptr, nullptr) < 0 ||
      ZMX_CreateInput(nullptr, &pInput, pDev, hWnd, nullptr, nullptr) < 0)
    return 1;
  bool bReady = false;
  DWORD nStart = 0, nFrames = 0;
  for (;;) {
    ZMR_MSG msg;
    while (ZMR_PeekMessage(&msg)) ZMR_DispatchMessage(&msg);
    pInput->Update();
    bool bHeld = false;
    for (INT i = 0; i < ZMXINPUT_MAX_KEY; ++i) {
      if (pInput->KeyDown(i)) std::printf("key %d\n", i);
      bHeld = bHeld || pInput->KeyState(i) == ZMXINPUT_KEYDOWN ||
              pInput->KeyState(i) == ZMXINPUT_KEYPRESS;
    }
    if (pInput->TsbDown(0))
      std::printf("touch %d %d\n", (int)pInput->GetTsbPos()[0], (int)pInput->GetTsbPos()[1]);
    if (pInput->KeyDown(ZMXKEY_START)) break;
    pDev->SetRenderState(ZMR_RS_CLEAR_COLOR, bHeld ? (INT)0xFF00FF00 : (INT)0xFF0000FF);
    pDev->BeginScene();
    pDev->Clear(ZMR_CLEAR_COLOR_BUFFER | ZMR_CLEAR_DEPTH_BUFFER);
    pDev->EndScene();
    pDev->Present(nullptr, nullptr, nullptr, nullptr);
    if (!bReady) {
      std::printf("ready\n");
      nStart = ZMR_GetTickCount();
    }
    bReady = true;
    ++nFrames;
    std::fflush(stdout);
  }
  std::printf("frames %u in %u ms\n", (unsigned)nFrames, (unsigned)(ZMR_GetTickCount() - nStart));
  ZMX_DestroyInput(&pInput);
  ZMR_DestroyDevice(&pDev);
  ZMR_Close();
  return 0;
}
