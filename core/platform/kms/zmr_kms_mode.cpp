// Which output and mode the kms back end shows on, from the connectors' records.
#include "platform/kms/zmr_kms.h"

bool ZmrKms_ChooseOutput(const std::vector<ZmrKmsConnector>& conns, ZmrKmsChoice* pChoice) {
  for (const ZmrKmsConnector& c : conns) {
    if (!c.bConnected || c.modes.empty() || c.crtcs.empty()) continue;
    INT nMode = 0;
    for (size_t i = 0; i < c.modes.size(); ++i) {
      if (c.modes[i].bPreferred) {
        nMode = (INT)i;
        break;
      }
    }
    *pChoice = {c.nId, c.crtcs[0], nMode};
    return true;
  }
  return false;
}
