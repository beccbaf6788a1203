// The fields of Experment9 as the scene files fill them.
// They are declared with the framework's view of the script (experiment_fields.h).
#include "experiments/vinegar_soda/experment9.h"

namespace tl {

void Experment9::Bind(FieldBinder& b) { BindFields(b); }

}  // namespace tl
