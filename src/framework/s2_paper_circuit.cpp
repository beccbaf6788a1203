// Narration lines: the walk-in, the typing of one line letter by letter, the walk-out, and the
// hand-off to the next step chosen by scene number and line id.
#include "framework/s2_paper_circuit.h"

#include "framework/experiment_fields.h"
#include "framework/game_controller.h"
#include "platform/core/log.h"
#include "shell/game_manager.h"

namespace tl {
namespace {

constexpr Vec3 kCharacterIn{-2.57f, -2.44f, 0};
constexpr Vec3 kCharacterOut{-2.57f, -6.26f, 0};  // below the view
constexpr Vec3 kDialogShown{1, 1, 0};
constexpr int kTypingLoop = 23;
constexpr double kLetterSeconds = 0.08;

template <class T>
T* At(const std::vector<T*>& list, int index) {
  return index >= 0 && static_cast<size_t>(index) < list.size() ? list[static_cast<size_t>(index)] : nullptr;
}

// A point of a list the scene did not fill reads as zero.
template <class T>
T ValueAt(const std::vector<T>& list, int index) {
  return index >= 0 && static_cast<size_t>(index) < list.size() ? list[static_cast<size_t>(index)] : T{};
}

void TypingSound(bool on) {
  if (GameManager* gm = GameManager::Instance()) gm->AudioFireLoop(kTypingLoop, on);
}

void SparkleAt(GameObject* o) {
  GameManager* gm = GameManager::Instance();
  if (!gm || !o) return;
  const Vec3 p = o->position();
  gm->Particles(6, p.x, p.y);
}

Vec2 WorldPoint(GameObject* o) {
  if (!o) return {};
  const Vec3 p = o->position();
  return {p.x, p.y};
}

// One letter of a UTF-8 text: the lead byte with the continuation bytes after it.
size_t NextLetter(const std::string& s, size_t i) {
  size_t j = i + 1;
  while (j < s.size() && (static_cast<unsigned char>(s[j]) & 0xC0) == 0x80) ++j;
  return j;
}

// A hand hint that starts a drag step: the cycle from `start`, sliding to `pos`.
void Hint(GameController& c, Vec2 pos, Vec2 start, Vec3 rot) {
  c.IndicatorMove(pos, start, rot, true);
  c.movePos = {pos.x, pos.y, 0};
}

struct HandOffRow {
  int scene, id;
  void (*run)(S2_PaperCircuit& n, GameController& c);
};

// Lines that open a drag step instead of revealing the step button of their id. First match wins.
const HandOffRow kHandOffs[] = {
    {8, 7,
     [](S2_PaperCircuit&, GameController& c) {
       c.isActive = true;
       SparkleAt(At(c.Items, 6));
       Hint(c, ValueAt(c.pos1, 6), WorldPoint(At(c.indePos, 6)), ValueAt(c.rot, 6));
       GameController::ColliderOn(At(c.Items, 6));
     }},
    {9, 5,
     [](S2_PaperCircuit&, GameController& c) {
       c.isActive = true;
       SparkleAt(At(c.Items, 6));  // Items[6], although the step is item 4's
       Hint(c, ValueAt(c.pos1, 4), WorldPoint(At(c.indePos, 4)), ValueAt(c.rot, 4));
       GameController::ColliderOn(At(c.Items, 4));
     }},
    {10, 5,
     [](S2_PaperCircuit&, GameController& c) {
       c.isActive = true;
       SparkleAt(At(c.Items, 6));
       Hint(c, {0.91f, -1.69f}, {0.95f, 0.24f}, {0, 0, 190});
       GameController::AnimationOn(At(c.Items2, 0));
       GameController::ColliderOn(At(c.Items2, 0));
     }},
    {10, 3,
     [](S2_PaperCircuit&, GameController& c) {
       GameController::ColliderOn(At(c.Items2, 10));
       GameController::AnimationOn(At(c.Items2, 10));
     }},
    {11, 2,
     [](S2_PaperCircuit& n, GameController& c) {
       c.isActive = true;
       Hint(c, {-0.63f, 0.79f}, {-2.53f, -0.42f}, {0, 0, -70});
       if (Experment9Fields* e = n.exp9) {
         e->isVinsgar = true;
         e->stop = false;
         e->funelId = 1;
         e->isFunel = false;
       }
     }},
    {11, 12,
     [](S2_PaperCircuit& n, GameController& c) {
       if (n.exp9) n.exp9->isBottleWater = true;
       GameController::AnimationOn(At(c.Items2, 8));
       if (GameObject* o = At(c.Items2, 9)) o->SetActive(true);
       GameController::AnimationOn(At(c.Items2, 11));
       if (GameObject* o = At(c.Items2, 10); o && o->particles()) o->particles()->Play();
       if (GameManager* gm = GameManager::Instance()) gm->TaskSound(14);
     }},
    {12, 6,
     [](S2_PaperCircuit& n, GameController& c) {
       c.isActive = true;
       const Vec2 p0 = n.exp10 ? ValueAt(n.exp10->pos1, 0) : Vec2{};
       const Vec2 p{p0.x + 1, p0.y - 0.5f};
       Hint(c, p, {0.12f, -0.85f}, {0, 0, 115.9f});
       if (Experment10Fields* e = n.exp10) {
         e->isBeaker = true;
         e->beakerId = 1;
         e->stop = false;
       }
     }},
};

}  // namespace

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
  co_await Wait(0.5);
  // The label is not cleared first: the previous line's hand-off left it empty.
  const std::string line = MyAutoType;
  for (size_t i = 0; i < line.size();) {
    const size_t next = NextLetter(line, i);
    if (Infotext) Infotext->text.append(line, i, next - i);
    i = next;
    co_await Wait(kLetterSeconds);
  }
  if (selection) selection->isCharacter = false;  // the talking routine ends in the idle pose
  TypingSound(false);
  co_await Wait(0.2);
  co_await Wait(1.0);
  if (id == 0)
    if (GameManager* gm = GameManager::Instance()) gm->TaskSound(5);
  if (selection && selection->dialog) selection->dialog->SetLocalScale({0, 0, 0});
  if (Infotext) Infotext->text.clear();
  MyAutoType.clear();
  GameObject* character = selection ? At(selection->character, 0) : nullptr;
  DoMove(character, kCharacterOut, 1.0f).OnComplete([this, id] { HandOff(id); });
}

void S2_PaperCircuit::NarrationStep(int textIndex, int line) {
  if (!selection) return;
  selection->isCharacter = true;
  if (TextLabel* label = At(selection->text, textIndex))
    MyAutoType = label->text;
  else {
    Debug::Warn("narration: no text " + std::to_string(textIndex) + " in the scene");
    MyAutoType.clear();
  }
  DoMove(At(selection->character, 0), kCharacterIn, 1.0f).OnComplete([this, line] {
    DoScale(selection->dialog, kDialogShown, 1.0f).OnComplete([this, line] {
      ShowText(line);
      selection->CharacterMovement(line);
      TypingSound(true);
    });
  });
}

void S2_PaperCircuit::HandOff(int id) {
  if (!selection) return;
  const int scene = SceneManager::ActiveSceneIndex();
  for (const HandOffRow& row : kHandOffs)
    if (row.scene == scene && row.id == id) {
      row.run(*this, *selection);
      return;
    }
  if (GameObject* b = At(selection->Btn, id)) b->SetActive(true);
  selection->ButtonEnumirate(id);
  if (scene == 12 && id == 9)
    if (GameObject* b = At(selection->Btn, 10)) b->SetActive(true);  // shown, not animated
}

}  // namespace tl
