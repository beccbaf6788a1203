// Narration lines and their hand-offs.
#include "framework/s2_paper_circuit.h"

#include "framework/experiment_fields.h"
#include "framework/game_controller.h"

namespace tl {

void S2_PaperCircuit::Bind(FieldBinder& b) {
  b.Field("selection", selection);
  b.Field("exp9", exp9);
  b.Field("exp10", exp10);
  b.Field("Infotext", Infotext);
  b.Field("MyAutoType", MyAutoType);
}

void S2_PaperCircuit::Start() { Camera::SetAspect(1.5f); }

void S2_PaperCircuit::ShowText(int id) { StartCoroutine(TextShow(id)); }

Routine S2_PaperCircuit::TextShow(int id) {
  (void)id;
  co_return;
}

void S2_PaperCircuit::NarrationStep(int textIndex, int line) {
  (void)textIndex;
  (void)line;
}

void S2_PaperCircuit::HandOff(int id) { (void)id; }

}  // namespace tl
