// The fields of Experment3 as the scene files fill them.
#include "experiments/03_cola_fountain/experment3.h"

namespace tl {

void Experment3::Bind(FieldBinder& b) {
  BindDragFields(b);
  b.Field("mentos", mentos, 1);
  b.Field("Door", Door);
  b.Field("clip", clip);
  b.Field("pos2", pos2, 4);  // the hints of items 0 to 3 end at pos2[id]
}

}  // namespace tl
