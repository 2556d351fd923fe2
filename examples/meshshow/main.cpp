// meshshow: the kit's desktop model viewer. Run it from build/bin; it reads its scene
// from ../../media/model/.
#include "cmain.h"

int main()
{
  CMain app;
  if (app.Create(0, 0, 0, 0) < 0)
    return 0;
  return app.Run();
}
