// The rate-us prompt: the start counter, the fades of the dimmer, the pause, the store link.
#include "shell/rate_us_script.h"

#include "platform/core/log.h"

namespace tl {

RateUsScript* RateUsScript::instance = nullptr;
int RateUsScript::iterationCounter = 0;

RateUsScript::~RateUsScript() {
  if (instance == this) instance = nullptr;
}

void RateUsScript::Bind(FieldBinder& b) {
  b.Field("rateUsLink", rateUsLink);
  b.Field("blackTexture", blackTexture);
  b.Field("rateUsPopUp", rateUsPopUp);
  b.Field("isCounterBased", isCounterBased);
  b.Field("afterHowMuchIteration", afterHowMuchIteration);
  b.Field("gate", gate);
  b.Method("ShowRateUsPopUp", this, &RateUsScript::ShowRateUsPopUp);
  b.Method("rateUsButton", this, &RateUsScript::rateUsButton);
  b.Method("WillRateUsLaterButton", this, &RateUsScript::WillRateUsLaterButton);
  b.Method("HideRateUs", this, &RateUsScript::HideRateUs);
}

void RateUsScript::Awake() { instance = this; }

void RateUsScript::Start() {
  if (!isCounterBased) return;
  if (iterationCounter == 1) ShowRateUsPopUp();
  iterationCounter -= 1;
  if (iterationCounter <= 0) iterationCounter = afterHowMuchIteration;
}

void RateUsScript::ShowRateUsPopUp() {
  if (PlayerPrefs::GetInt(kRatedKey) != 0 || !Application::IsReachable()) return;
  // The panel by handle: the completion must not reach a panel that has gone meanwhile.
  const ObjectHandle panel = rateUsPopUp ? rateUsPopUp->handle() : ObjectHandle{};
  auto showPanel = [panel] {
    if (GameObject* p = Engine::Current()->Resolve(panel)) p->SetActive(true);
    Time::SetTimeScale(0);
  };
  if (!blackTexture) {
    showPanel();
    return;
  }
  if (UiImage* dim = blackTexture->image()) dim->catchTouches = true;
  KillTweens(blackTexture);  // a fade-out still running would fight this one
  DoFade(blackTexture, kDimAlpha, kFadeSeconds).OnComplete(showPanel);
}

void RateUsScript::rateUsButton() {
  Time::SetTimeScale(1);
  // Rated only once a grown-up has passed the gate and the store page opens: a child who closes
  // the gate or guesses wrong has rated nothing, and the prompt comes back on a later visit.
  auto rate = [url = std::string(kStoreLink) + rateUsLink] {
    PlayerPrefs::SetInt(kRatedKey, 1);
    Application::OpenURL(url);
  };
  if (gate)
    gate->Ask(rate);
  else
    rate();
  HideRateUs();
}

void RateUsScript::WillRateUsLaterButton() {
  Time::SetTimeScale(1);
  HideRateUs();
}

void RateUsScript::HideRateUs() {
  if (blackTexture) {
    if (UiImage* dim = blackTexture->image()) dim->catchTouches = false;
    // A fade-in cut short must not bring the panel up and stop time after the prompt was closed.
    KillTweens(blackTexture);
    DoFade(blackTexture, 0, kFadeSeconds);
  }
  if (rateUsPopUp) rateUsPopUp->SetActive(false);
}

}  // namespace tl
