// The fields of Experment4 as the scene files fill them.
// They are declared with the framework's view of the script (experiment_fields.h).
#include "experiments/bottle_car/experment4.h"

namespace tl {

void Experment4::Bind(FieldBinder& b) { BindFields(b); }

}  // namespace tl
