// meshshow: the kit's desktop model viewer. Run it from build/bin; it reads its scene
// from ../../media/model/.
#include <cstdio>

#include "cmain.h"

int main() {
  // Console lines show up as they are printed, also when the output goes to a file or pipe.
  setvbuf(stdout, 0, _IOLBF, 0);

  CMain app;
  if (app.Create(0, 0, 0, 0) < 0) return 0;
  return app.Run();
}
