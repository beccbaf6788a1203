// Narration lines: the walk-in, the typing of one line letter by letter, the walk-out, and the
// hand-off to the next step: the experiment's own for some lines, else the line's step button.
#include "framework/s2_paper_circuit.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "framework/experiment_kit.h"
#include "framework/game_controller.h"
#include "framework/services.h"
#include "platform/core/log.h"
#include "platform/text/device_voice.h"
#include "platform/text/texts.h"
#include "shell/sound_switches.h"

namespace tl {
namespace {

constexpr float kBelowView = -6.26f;  // the character's height while it is away
constexpr float kCornerKeep = 0.7f;   // the tail keeps this far from the body's corners
constexpr float kMouthGap = 0.35f;    // the tail's tip stops this short of the mouth
constexpr float kTailShortest = 0.6f, kTailLongest = 2.4f;
constexpr Vec3 kDialogShown{1, 1, 0};
constexpr double kLetterSeconds = 0.08;

template <class T>
T* At(const std::vector<T*>& list, int index) {
  return index >= 0 && static_cast<size_t>(index) < list.size() ? list[static_cast<size_t>(index)] : nullptr;
}

void TypingSound(bool on) { FireLoop(loop::Typing, on); }

// One letter of a UTF-8 text: the lead byte with the continuation bytes after it.
size_t NextLetter(const std::string& s, size_t i) {
  size_t j = i + 1;
  while (j < s.size() && (static_cast<unsigned char>(s[j]) & 0xC0) == 0x80) ++j;
  return j;
}

// The voice's clips ship as a folder beside the other sounds; a build without them (the browser's
// package, while they would outweigh its download budget) narrates in text alone, asking for none.
bool VoiceShipped(const Engine& engine) {
  std::error_code ec;
  return std::filesystem::is_directory(engine.config().generatedDir + "/audio/voice", ec);
}

Vec2 PointerWorld() { return Camera::ScreenToWorldPoint(Input::mousePosition()).xy(); }

}  // namespace

std::string VoiceClipName(std::string_view text) {
  uint64_t h = 0xCBF29CE484222325ull;
  for (const char c : text) {
    h ^= static_cast<unsigned char>(c);
    h *= 0x100000001B3ull;
  }
  static const char kHex[] = "0123456789abcdef";
  std::string name = "voice/";
  for (int shift = 60; shift >= 0; shift -= 4) name += kHex[(h >> shift) & 0xF];
  return name;
}

void S2_PaperCircuit::Bind(FieldBinder& b) {
  b.Field("selection", selection);
  BindExperimentScript(b, "exp9", exp9);
  BindExperimentScript(b, "exp10", exp10);
  b.Field("Infotext", Infotext);
  b.Field("MyAutoType", MyAutoType);
  b.Field("tail", tail);
  b.Field("characterAt", characterAt);
  b.Field("bubbleAt", bubbleAt);
  b.Field("placedLines", placedLines);
  b.Field("placedCharacter", placedCharacter);
  b.Field("placedBubble", placedBubble);
  b.Field("subjectLines", subjectLines);
  b.Field("subjects", subjects);
}

S2_PaperCircuit::Place S2_PaperCircuit::PlaceOf(const TextLabel* line) const {
  if (line)
    for (size_t i = 0; i < placedLines.size(); ++i)
      if (placedLines[i] == line && i < placedCharacter.size() && i < placedBubble.size())
        return {placedCharacter[i], placedBubble[i]};
  return {characterAt, bubbleAt};
}

S2_PaperCircuit::TailPose S2_PaperCircuit::TailToward(Vec2 half, Vec2 mouth) {
  // The ray from the centre to the mouth leaves the body through a side edge or the top/bottom.
  const float ax = std::abs(mouth.x), ay = std::abs(mouth.y);
  Vec2 base;
  if (ax * half.y >= ay * half.x) {
    base = {std::copysign(half.x, mouth.x), ax > 0 ? mouth.y * half.x / ax : 0};
    base.y = std::clamp(base.y, -half.y + kCornerKeep, half.y - kCornerKeep);
  } else {
    base = {ay > 0 ? mouth.x * half.y / ay : 0, std::copysign(half.y, mouth.y)};
    base.x = std::clamp(base.x, -half.x + kCornerKeep, half.x - kCornerKeep);
  }
  // The tail's picture points along its local +y.
  const float degrees = std::atan2(mouth.y - base.y, mouth.x - base.x) * 180.0f / 3.14159265f - 90.0f;
  const float reach = std::clamp(std::hypot(mouth.x - base.x, mouth.y - base.y) - kMouthGap, kTailShortest, kTailLongest);
  return {base, degrees, reach};
}

Vec3 S2_PaperCircuit::StandFor(const TextLabel* line) {
  const Place place = PlaceOf(line);
  if (selection && selection->dialog) selection->dialog->SetPosition(place.bubble);
  if (tail) {
    const Vec2 mouth{place.character.x + kMouth.x - place.bubble.x, place.character.y + kMouth.y - place.bubble.y};
    const TailPose pose = TailToward(kBubbleHalf, mouth);
    tail->SetLocalPosition(pose.base);
    tail->SetLocalEulerAngles({0, 0, pose.degrees});
    // Stretched along its length so the tip reaches the speaker wherever the bubble stands.
    if (const Sprite* s = tail->sprite(); s && s->size.y * (1 - s->pivot.y) > 0)
      tail->SetLocalScale({1, pose.reach / (s->size.y * (1 - s->pivot.y)), 1});
  }
  // It rises straight up to its spot from below the view.
  if (GameObject* character = selection ? At(selection->character, 0) : nullptr)
    character->SetPosition({place.character.x, kBelowView, 0});
  return place.character;
}

S2_PaperCircuit::~S2_PaperCircuit() {
  // The engine is current while it frees a scene's objects, and its sound device outlives it.
  if (Engine* engine = Engine::Current(); engine && spoke_) engine->audio().StopVoice();
}

// The first line is a field of this script rather than a label, so it takes its language here.
void S2_PaperCircuit::Awake() {
  Engine* engine = Engine::Current();
  if (MyAutoType.empty() || !engine || !gameObject()) return;
  const std::string key = FieldTextKey(engine->ScenePath(engine->ActiveSceneIndex()), gameObject()->id(), "MyAutoType");
  Texts::Met(key, MyAutoType);
  englishLine_ = MyAutoType;
  MyAutoType = Texts::Get(key, MyAutoType);
  englishOf_ = MyAutoType;
}

void S2_PaperCircuit::Start() {
  Camera::SetAspect(1.5f);
  SoundSwitches::Apply();  // a scene opened directly has not passed the menu's switches
}

// A tap (press and release) on the character or the bubble while a line shows speaks it again.
void S2_PaperCircuit::Update() {
  if (Input::GetMouseButtonDown(0)) {
    pressed_ = true;
    pressAt_ = PointerWorld();
  }
  if (!Input::GetMouseButtonUp(0) || !pressed_) return;
  pressed_ = false;
  if (lineShown_.empty() || !selection) return;
  const Vec2 releaseAt = PointerWorld();
  for (GameObject* target : {At(selection->character, 0), selection->dialog}) {
    if (OnPicture(target, pressAt_) && OnPicture(target, releaseAt)) {
      SpeakAgain();
      return;
    }
  }
}

bool S2_PaperCircuit::OnPicture(const GameObject* root, Vec2 p) {
  if (!root || !root->activeInHierarchy()) return false;
  if (const Sprite* s = root->sprite(); s && s->enabled) {
    Affine2 toLocal;
    if (root->LocalToWorld().Invert(toLocal)) {  // a bubble at scale 0 has no inverse: not shown
      const Vec2 q = toLocal.Apply(p);
      if (q.x >= -s->pivot.x * s->size.x && q.x <= (1 - s->pivot.x) * s->size.x && q.y >= -s->pivot.y * s->size.y &&
          q.y <= (1 - s->pivot.y) * s->size.y)
        return true;
    }
  }
  for (int i = 0; i < root->childCount(); ++i)
    if (OnPicture(root->GetChild(i), p)) return true;
  return false;
}

void S2_PaperCircuit::SpeakAgain() {
  if (!lineShown_.empty()) Speak();
}

// The voice plays beside the services object's channels, so no call of theirs changes; it ducks
// the channel the typing loop plays on.
void S2_PaperCircuit::Speak() {
  if (!SoundSwitches::VoiceHeard() || lineShown_.find_first_not_of(" \t\n\r\f\v") == std::string::npos) return;
  // A browser's own voice for the language reads the line; the browser ships no clips.
  if (SpeakWithDeviceVoice(lineShown_)) return;
  Engine* engine = Engine::Current();
  if (!VoiceShipped(*engine)) return;
  GameManager* gm = GameManager::Instance();
  const int typingChannel = gm && gm->fireAudio ? gm->fireAudio->channel : -1;
  spoke_ = true;
  engine->audio().PlayVoice(engine->LoadClip(VoiceClipName(lineShown_)), typingChannel, kTypingDuck);
}

void S2_PaperCircuit::ShowText(int id) { StartCoroutine(TextShow(id)); }

Routine S2_PaperCircuit::TextShow(int id) {
  co_await Wait(0.5);
  // The label is not cleared first: the previous line's hand-off left it empty.
  const std::string line = MyAutoType;
  lineShown_ = line;
  Speak();
  // A line types in the time its English takes, so that every language keeps the same beat.
  auto letters = [](const std::string& s) {
    size_t n = 0;
    for (size_t i = 0; i < s.size(); i = NextLetter(s, i)) ++n;
    return n;
  };
  // A line set by other code than the narration's own steps keeps its own length.
  const size_t total = letters(line), beats = line == englishOf_ ? letters(englishLine_) : total;
  size_t at = 0, shown = 0;
  for (size_t beat = 1; beat <= beats; ++beat) {
    for (const size_t due = total * beat / beats; shown < due; ++shown) {
      const size_t next = NextLetter(line, at);
      if (Infotext) Infotext->text.append(line, at, next - at);
      at = next;
    }
    co_await Wait(kLetterSeconds);
  }
  if (selection) selection->isCharacter = false;  // the talking routine ends in the idle pose
  TypingSound(false);
  co_await Wait(0.2);
  co_await Wait(1.0);
  if (id == 0) Task(task::LetsStart);
  if (selection && selection->dialog) selection->dialog->SetLocalScale({0, 0, 0});
  if (Infotext) Infotext->text.clear();
  MyAutoType.clear();
  englishLine_.clear();
  lineShown_.clear();
  GameObject* character = selection ? At(selection->character, 0) : nullptr;
  if (character) co_await Move(character, {character->position().x, kBelowView, 0}, 1.0f);
  HandOff(id);
}

void S2_PaperCircuit::NarrationStep(int textIndex, int line) {
  if (!selection) return;
  selection->isCharacter = true;
  TextLabel* label = At(selection->text, textIndex);
  if (label) {
    MyAutoType = label->text;
    englishLine_ = label->key.empty() ? label->text : label->source;
    englishOf_ = MyAutoType;
  } else {
    Debug::Warn("narration: no text " + std::to_string(textIndex) + " in the scene");
    MyAutoType.clear();
    englishLine_.clear();
  }
  StartChain(WalkIn(line, StandFor(label)));
}

Routine S2_PaperCircuit::WalkIn(int line, Vec3 spot) {
  co_await Move(At(selection->character, 0), spot, 1.0f);
  co_await Scale(selection->dialog, kDialogShown, 1.0f);
  ShowText(line);
  selection->CharacterMovement(line);
  TypingSound(true);
}

void S2_PaperCircuit::HandOff(int id) {
  if (!selection) return;
  if (ExperimentKit* kit = ActiveExperimentKit())
    if (kit->HandOff(*this, *selection, id)) return;
  ShowStepButton(id);
}

void S2_PaperCircuit::ShowStepButton(int id) {
  if (!selection) return;
  if (GameObject* b = At(selection->Btn, id)) b->SetActive(true);
  selection->ButtonEnumirate(id);
}

}  // namespace tl
