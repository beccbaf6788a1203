// The fields of Experment7 as the scene files fill them.
#include "experiments/07_lemon_battery/experment7.h"

namespace tl {

void Experment7::Bind(FieldBinder& b) {
  BindDragFields(b);
  b.Field("lemons", lemons, 1);
  b.Field("pos1", pos1, 1);
}

}  // namespace tl
