// The selection's word on an experiment whose pictures and sounds could not be fetched: its page
// shows a "needs the internet once" picture until they arrive.
#pragma once

#include <vector>

#include "platform/engine/engine.h"
#include "shell/scenes.h"

namespace tl {

// Each frame, page i of `pages` (experiment i + 1, scene firstScene + i) shows a copy of `notice`
// while that scene's package has failed to arrive, and hides it once it is there. Copies are made
// on first need, as children of the page, at the template's local position. Where every scene is
// on disk (the native build) nothing ever shows.
class PackageNotice : public Script {
  TL_SCRIPT(PackageNotice)

 public:
  std::vector<GameObject*> pages;          // the carousel's pages, experiment 1 first
  GameObject* notice = nullptr;            // the picture to copy onto a page; kept hidden itself
  int firstScene = kFirstExperimentScene;  // the scene of the first page

  void Update() override;
  void Bind(FieldBinder& b) override;

  static constexpr const char* kCopyName = "NeedsInternet";  // the copy's name on its page

 private:
  std::vector<ObjectHandle> shown_;  // one per page; empty until first needed
};

}  // namespace tl
