// The selection's "needs the internet once" picture on the pages whose scene could not be fetched.
#include "shell/package_notice.h"

#include "platform/engine/scene_packages.h"

namespace tl {

void PackageNotice::Bind(FieldBinder& b) {
  b.Field("pages", pages);
  b.Field("notice", notice);
  b.Field("firstScene", firstScene);
}

void PackageNotice::Update() {
  if (!notice) return;
  shown_.resize(pages.size());
  Engine* e = Engine::Current();
  for (size_t i = 0; i < pages.size(); ++i) {
    if (!pages[i]) continue;
    const bool failed = ScenePackages::State(firstScene + static_cast<int>(i)) == PackageState::Failed;
    GameObject* copy = e->Resolve(shown_[i]);
    if (!copy) {
      if (!failed) continue;
      copy = Instantiate(notice, pages[i]);
      copy->SetName(kCopyName);
      copy->SetLocalPosition(notice->localPosition());
      shown_[i] = copy->handle();
    }
    if (copy->activeSelf() != failed) copy->SetActive(failed);
  }
}

}  // namespace tl
