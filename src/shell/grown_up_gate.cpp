// The grown-up gate of the scenes: the panel, the keypad's taps and what a pass opens.
#include "shell/grown_up_gate.h"

#include <iterator>
#include <utility>

#include "platform/text/texts.h"

namespace tl {

void GrownUpGate::Bind(FieldBinder& b) {
  b.Field("panel", panel);
  b.Field("question", question);
  b.Method("Press", this, &GrownUpGate::Press);
  b.Method("Close", this, &GrownUpGate::Close);
}

void GrownUpGate::Start() {
  if (panel && !check_.Asking()) panel->SetActive(false);
}

void GrownUpGate::Update() {
  // A new language tells the same question again in its words.
  if (check_.Asking() && textGeneration_ != Texts::Generation() && question && question->text())
    question->text()->text = check_.Question();
  textGeneration_ = Texts::Generation();
  if (check_.Asking() && !openedThisFrame_ && Input::GetBackKeyUp()) Close();
  openedThisFrame_ = false;
}

void GrownUpGate::Ask(std::function<void()> onPass) {
  onPass_ = std::move(onPass);
  AskQuestion();
  if (panel) panel->SetActive(true);
  openedThisFrame_ = true;
}

void GrownUpGate::AskQuestion() {
  check_.Ask([](int lo, int hi) { return Random::Range(lo, hi); });
  if (question && question->text()) question->text()->text = check_.Question();
  textGeneration_ = Texts::Generation();
}

namespace {
// A head-shake of the question, each swing starting where the one before ended.
constexpr float kSwings[] = {0.22f, -0.22f, 0.14f, -0.08f, 0.0f};
void Swing(GameObject* q, Vec3 home, size_t i) {
  if (i == std::size(kSwings)) return;
  DoLocalMove(q, home + Vec3{kSwings[i], 0, 0}, 0.06f).SetEase(Ease::InOutSine).OnComplete([=] {
    Swing(q, home, i + 1);
  });
}
}  // namespace

// The new question shakes and flashes red, so a wrong answer is seen as one, not as a question
// that merely changed.
void GrownUpGate::ShowWrong() {
  if (!question) return;
  if (!homeKnown_) {
    home_ = question->localPosition();
    if (question->text()) ink_ = question->text()->color;
    homeKnown_ = true;
  }
  question->SetLocalPosition(home_);
  Swing(question, home_, 0);
  if (question->text()) {
    question->text()->color = Color{0.85f, 0.16f, 0.2f, 1};
    DoColor(question, ink_, 0.6f).SetEase(Ease::InQuad);
  }
}

void GrownUpGate::OpenLink(const std::string& url) {
  Ask([url] { Application::OpenURL(url); });
}

void GrownUpGate::Press(int digit) {
  if (!check_.Asking()) return;
  const GrownUpCheck::Result r = check_.Tap(digit);
  if (r == GrownUpCheck::Result::Waiting) return;
  // A wrong digit asks a new question on the panel that stays: were it to close, the next guess
  // would land on the link underneath and ask again, and guessing would get through.
  if (r == GrownUpCheck::Result::Failed) {
    AskQuestion();
    ShowWrong();
    return;
  }
  // Taken before the panel goes, so that what it opens runs once whatever it does.
  std::function<void()> pass = std::exchange(onPass_, nullptr);
  if (panel) panel->SetActive(false);
  if (pass) pass();
}

void GrownUpGate::Close() {
  check_ = GrownUpCheck{};
  onPass_ = nullptr;
  if (panel) panel->SetActive(false);
}

void OpenLinkThrough(GrownUpGate* gate, const std::string& url) {
  if (gate)
    gate->OpenLink(url);
  else
    Application::OpenURL(url);
}

}  // namespace tl
