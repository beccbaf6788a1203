// The fields of Experment10 as the scene files fill them.
// They are declared with the framework's view of the script (experiment_fields.h).
#include "experiments/candles_beaker/experment10.h"

namespace tl {

void Experment10::Bind(FieldBinder& b) { BindFields(b); }

}  // namespace tl
