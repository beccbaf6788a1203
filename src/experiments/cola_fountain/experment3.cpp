// The fields of Experment3 as the scene files fill them.
// They are declared with the framework's view of the script (experiment_fields.h).
#include "experiments/cola_fountain/experment3.h"

namespace tl {

void Experment3::Bind(FieldBinder& b) { BindFields(b); }

}  // namespace tl
