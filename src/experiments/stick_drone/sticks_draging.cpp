// The fields of SticksDraging as the scene files fill them.
// They are declared with the framework's view of the script (experiment_fields.h).
#include "experiments/stick_drone/sticks_draging.h"

namespace tl {

void SticksDraging::Bind(FieldBinder& b) { BindFields(b); }

}  // namespace tl
