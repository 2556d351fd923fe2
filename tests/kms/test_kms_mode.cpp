// The kms back end's choice of output and mode, against connector lists as drivers report
// them.
#include <gtest/gtest.h>

#include "platform/kms/zmr_kms.h"

namespace {

ZmrKmsMode M(INT w, INT h, bool bPreferred = false) { return {w, h, 60, bPreferred}; }

TEST(KmsMode, FirstConnectedOutputAtItsPreferredMode) {
  const struct {
    const char* sWhat;
    std::vector<ZmrKmsConnector> conns;
    bool bFound;
    ZmrKmsChoice choice;
  } cases[] = {
      // virtio-gpu with xres=640,yres=480: one virtual connector, the EDID's mode preferred
      // among the standard ones.
      {"virtio-gpu",
       {{36,
         true,
         {M(640, 480, true), M(5120, 2160), M(1920, 1080), M(1280, 720), M(1024, 768), M(800, 600)},
         {35}}},
       true,
       {36, 35, 0}},
      // A laptop: HDMI unplugged (no modes), the panel's preferred mode listed second, its
      // encoder driving CRTC 51 now although it could drive 41 too.
      {"panel after an unplugged port",
       {{77, false, {}, {41, 51}}, {78, true, {M(1366, 768), M(1920, 1080, true)}, {51, 41, 51}}},
       true,
       {78, 51, 1}},
      {"no preferred mode: the driver's first",
       {{5, true, {M(800, 480), M(640, 480)}, {3}}},
       true,
       {5, 3, 0}},
      {"connected without modes or without a CRTC are passed over",
       {{1, true, {}, {9}},
        {2, true, {M(320, 240, true)}, {}},
        {3, true, {M(480, 272, true)}, {9}}},
       true,
       {3, 9, 0}},
      {"nothing connected", {{1, false, {M(640, 480, true)}, {9}}}, false, {}},
      {"no connectors", {}, false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sWhat);
    ZmrKmsChoice got = {0, 0, -1};
    ASSERT_EQ(ZmrKms_ChooseOutput(c.conns, &got), c.bFound);
    if (!c.bFound) continue;
    EXPECT_EQ(got.nConnector, c.choice.nConnector);
    EXPECT_EQ(got.nCrtc, c.choice.nCrtc);
    EXPECT_EQ(got.nMode, c.choice.nMode);
  }
}

}  // namespace
