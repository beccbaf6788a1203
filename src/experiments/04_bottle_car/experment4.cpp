// The fields of Experment4 as the scene files fill them.
#include "experiments/04_bottle_car/experment4.h"

namespace tl {

void Experment4::Bind(FieldBinder& b) { BindDragFields(b); }

}  // namespace tl
