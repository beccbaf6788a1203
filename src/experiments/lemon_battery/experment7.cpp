// The fields of Experment7 as the scene files fill them.
// They are declared with the framework's view of the script (experiment_fields.h).
#include "experiments/lemon_battery/experment7.h"

namespace tl {

void Experment7::Bind(FieldBinder& b) { BindFields(b); }

}  // namespace tl
