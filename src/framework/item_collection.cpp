// Item collection: each step button flies its item onto the table; the landing reactions of
// every experiment, and how many list entries each scene's operations use.
#include <string>

#include "framework/experiment_fields.h"
#include "framework/game_controller.h"
#include "framework/s2_paper_circuit.h"
#include "platform/core/log.h"
#include "shell/game_manager.h"

namespace tl {

namespace {

// Entry i of one of the controller's lists. A missing entry is a fault of the scene data: it
// warns and yields null, and the step that needed it is left out instead of reading past the list.
template <class T>
const T* At(const std::vector<T>& list, int i, const char* name) {
  if (i >= 0 && static_cast<size_t>(i) < list.size()) return &list[static_cast<size_t>(i)];
  Debug::Warn(std::string("item collection: ") + name + "[" + std::to_string(i) + "] is not in the scene (" +
              std::to_string(list.size()) + " entries)");
  return nullptr;
}

GameObject* Obj(const std::vector<GameObject*>& list, int i, const char* name) {
  GameObject* const* o = At(list, i, name);
  if (o && !*o) Debug::Warn(std::string("item collection: ") + name + "[" + std::to_string(i) + "] is empty");
  return o ? *o : nullptr;
}

// An experiment script's field the reaction needs; null warns.
template <class T>
T* Need(T* p, const char* name) {
  if (!p) Debug::Warn(std::string("item collection: ") + name + " is not set in this scene");
  return p;
}

GameObject* Child(GameObject* o, int index) { return o ? o->GetChild(index) : nullptr; }

void SetShown(GameObject* o, bool shown) {
  if (o) o->SetActive(shown);
}

void Sound(int index) {
  if (GameManager* gm = GameManager::Instance()) gm->OneShotSound(index);
}

void Task(int index) {
  if (GameManager* gm = GameManager::Instance()) gm->TaskSound(index);
}

void Loop(int index, bool on) {
  if (GameManager* gm = GameManager::Instance()) gm->AudioSourceLoop(index, on);
}

void Effect(int index, Vec3 at) {
  if (GameManager* gm = GameManager::Instance()) gm->Particles(index, at.x, at.y);
}

// Particle effect at an object's world position (nothing when the object is missing).
void EffectAt(int index, GameObject* o) {
  if (o) Effect(index, o->position());
}

// What every press gives at once: effect sound 5 and the arrow hint off.
void PressCues(GameController& gc) {
  Sound(5);
  gc.ArrowIndecator(0, 0, 0, 0, 0, false);
}

// The first three steps of a press: the cues, then the button hides.
void ButtonPressed(GameController& gc, int id) {
  PressCues(gc);
  SetShown(Obj(gc.Btn, id, "Btn"), false);
}

// A hand hint cycling from the world position of `from`; the caller sets the slide target.
void HintFrom(GameController& gc, GameObject* from, Vec3 rotation) {
  if (!from) return;
  const Vec2 p = from->position().xy();
  gc.IndicatorMove(p, p, rotation, true);
}

bool InItems(const std::vector<GameObject*>& items, int id) {
  return id >= 0 && static_cast<size_t>(id) < items.size();
}

// Items 5 and 6 of experiments 2 and 3: a sparkle, and the hand from the item's hint point to the
// fourth child of item 0.
void HintToFirstItem(GameController& gc, int id, GameObject* item) {
  gc.isActive = true;
  EffectAt(6, item);
  HintFrom(gc, Obj(gc.indePos, id, "indePos"), {0, 0, -788.2f});  // the orientation of -68.2
  if (GameObject* target = Child(Obj(gc.Items, 0, "Items"), 3)) gc.movePos = target->position();
}

// Item 8 of experiments 2 and 3: the hand slides up to a fixed place at the left.
void HintUpAtTheLeft(GameController& gc, GameObject* item) {
  gc.isActive = true;
  EffectAt(7, item);
  gc.IndicatorMove({-4.52f, 1.57f}, {-4.62f, -0.53f}, {0, 0, -25}, true);
  gc.movePos = {-4.52f, 1.57f, 0};
}

void Narrate(GameController& gc, int textIndex, int line) {
  if (S2_PaperCircuit* narration = Need(gc.TextScript, "TextScript")) narration->NarrationStep(textIndex, line);
}

// Entries each experiment scene's controller operations index: the ids of the scene's item buttons
// and the buttons their landings open (Items, pos, Btn), the hints of those landings (indePos, rot,
// pos1), the further objects of the landings and narration hand-offs (Items2) and the narration
// texts. Each count is the highest index used + 1.
struct SceneLists {
  int scene;
  size_t items, pos, btn, indePos, rot, pos1, items2, text;
};
constexpr SceneLists kSceneLists[] = {
    // scene, Items, pos, Btn, indePos, rot, pos1, Items2, text
    {3, 11, 11, 11, 9, 9, 9, 0, 6},       // items 0-8 and 10 (after the drone's line, text 5)
    {4, 10, 10, 11, 5, 0, 0, 2, 0},       // items 0, 1, 3, 4, 7-9, 9 opens button 10; hints of 1 and 4
    {5, 11, 11, 12, 4, 4, 0, 6, 0},       // items 0-3, 10 opens button 11; 2 and 3 switch Items2[1], [2], [5]
    {6, 10, 10, 10, 10, 10, 10, 0, 0},    // items 0-9
    {7, 11, 11, 11, 10, 10, 10, 0, 0},    // items 0-10; 8 opens button 9
    {8, 11, 11, 11, 7, 7, 7, 0, 3},       // items 0-6, 10; 6 narrates text 2, whose line hints item 6
    {9, 12, 12, 12, 12, 12, 12, 0, 4},    // items 0-9, 11; 4 narrates text 3
    {10, 10, 10, 10, 10, 10, 10, 11, 4},  // items 0-3, 9; Items2[4]; hand-offs Items2[0], [10]; text 3
    {11, 8, 6, 11, 4, 4, 4, 12, 5},       // items 0-5 fly, 8 and 9 fly Items[6] and [7], 8 opens button 9,
                                          // 9's line (text 4) button 10; 6 and 7 show Items2[1], [2], [5];
                                          // line 12 switches Items2[8]-[11]; 4 narrates text 0
    {12, 12, 12, 12, 10, 10, 10, 0, 0},   // items 0-4, 9, 11; line 9 also shows Btn[10]
};
constexpr int kFirstExperimentScene = 3, kLastExperimentScene = 12;

// The drone's piece groups by the item that brings them; the landing makes the first piece draggable.
struct DroneGroup {
  int item;
  std::vector<GameObject*> SticksDragingFields::*pieces;
  const char* name;
};
constexpr DroneGroup kDroneGroups[] = {
    {0, &SticksDragingFields::Sticks, "exp1.Sticks"}, {4, &SticksDragingFields::fanSticks, "exp1.fanSticks"},
    {5, &SticksDragingFields::motors, "exp1.motors"}, {6, &SticksDragingFields::batteries, "exp1.batteries"},
    {7, &SticksDragingFields::Wires, "exp1.Wires"},   {8, &SticksDragingFields::fans, "exp1.fans"},
};

}  // namespace

size_t GameController::ListMinimum(std::string_view list) const {
  const int scene = Engine::Current() ? SceneManager::ActiveSceneIndex() : -1;
  if (scene < kFirstExperimentScene || scene > kLastExperimentScene) return 0;
  if (list == "character") return 4;  // the character, its idle pose and the two talking parts
  for (const SceneLists& s : kSceneLists) {
    if (s.scene != scene) continue;
    if (list == "Items") return s.items;
    if (list == "pos") return s.pos;
    if (list == "Btn") return s.btn;
    if (list == "indePos") return s.indePos;
    if (list == "rot") return s.rot;
    if (list == "pos1") return s.pos1;
    if (list == "Items2") return s.items2;
    if (list == "text") return s.text;
  }
  return 0;
}

void GameController::FlyItem(int id, std::function<void()> landed) {
  ButtonPressed(*this, id);
  GameObject* item = Obj(Items, id, "Items");
  GameObject* place = Obj(pos, id, "pos");
  if (!item || !place) return;
  item->SetActive(true);
  DoMove(item, place->position(), 1.0f).OnComplete(std::move(landed));
}

void GameController::StandardHint(int id) {
  isActive = true;
  GameObject* start = Obj(indePos, id, "indePos");
  const Vec3* turn = At(rot, id, "rot");
  if (start && turn) HintFrom(*this, start, *turn);
  if (const Vec2* target = At(pos1, id, "pos1")) movePos = Vec3(*target);
}

void GameController::StandardLanding(int id) {
  isActive = true;
  EffectAt(6, Obj(Items, id, "Items"));
  StandardHint(id);
}

void GameController::NextButton(int k) {
  GameObject* button = Obj(Btn, k, "Btn");
  if (!button) return;
  button->SetActive(true);
  StartCoroutine(ButtonAnimation(k));
}

void GameController::ColliderOn(GameObject* o) {
  if (!o) return;
  if (o->collider())
    o->collider()->enabled = true;
  else
    Debug::Warn("scene data: '" + o->Path() + "' has no collider to enable");
}

void GameController::AnimationOn(GameObject* o) {
  if (!o) return;
  if (o->animator())
    o->animator()->SetEnabled(true);
  else
    Debug::Warn("scene data: '" + o->Path() + "' has no animation player to enable");
}

void GameController::SelectItems(int id) {
  FlyItem(id, [this, id] {
    Sound(13);
    if (id > 8) return;
    if (id == 3) {
      NextButton(4);
      Effect(6, {0, 0});
      return;  // item 3 enables no collider
    }
    isActive = true;
    EffectAt(9, Obj(Items, id, "Items"));
    StandardHint(id);
    if (id == 1 || id == 2) {
      ColliderOn(Obj(Items, id, "Items"));
      return;
    }
    SticksDragingFields* drone = Need(exp1, "exp1");
    if (!drone) return;
    for (const DroneGroup& g : kDroneGroups)
      if (g.item == id) ColliderOn(Obj(drone->*g.pieces, 0, g.name));
  });
}

void GameController::Experiment2(int id) {
  if (!InItems(Items, id)) {
    PressCues(*this);  // no item for this id: nothing is hidden or moved
    return;
  }
  FlyItem(id, [this, id] {
    Sound(12);
    GameObject* item = Obj(Items, id, "Items");
    switch (id) {
      case 1:
      case 2:
        isActive = true;
        EffectAt(1, item);
        HintFrom(*this, Obj(indePos, id, "indePos"), {0, 0, 139.5f});
        // the fourth child of item 0, where items 5 and 6 point too
        if (GameObject* target = Child(Obj(Items, 0, "Items"), 3)) movePos = target->position();
        ColliderOn(item);
        break;
      case 5:
      case 6:
        HintToFirstItem(*this, id, item);
        ColliderOn(item);
        break;
      case 4:
        isActive = true;
        EffectAt(0, item);
        HintFrom(*this, Obj(indePos, 4, "indePos"), {0, 0, 139.5f});
        if (GameObject* target = Obj(Items2, 1, "Items2")) movePos = target->position();
        ColliderOn(item);
        break;
      case 8:
        HintUpAtTheLeft(*this, item);
        ColliderOn(item);
        break;
      case 7:
        EffectAt(6, item);
        NextButton(8);
        ColliderOn(item);
        break;
      default:  // 0, 3 and above 8
        EffectAt(6, item);
        NextButton(id + 1);
        break;
    }
  });
}

void GameController::Experiment3(int id) {
  if (!InItems(Items, id)) {
    PressCues(*this);  // no item for this id: nothing is hidden or moved
    return;
  }
  FlyItem(id, [this, id] {
    Sound(13);
    GameObject* item = Obj(Items, id, "Items");
    switch (id) {
      case 0:
      case 1:
      case 2:
      case 3: {
        isActive = true;
        EffectAt(1, item);
        GameObject* start = Obj(indePos, id, "indePos");
        const Vec3* turn = At(rot, id, "rot");
        if (start && turn) HintFrom(*this, start, *turn);
        Experment3Fields* cola = Need(exp3, "exp3");
        if (cola)
          if (const Vec2* target = At(cola->pos2, id, "exp3.pos2")) movePos = Vec3(*target);
        if (id == 0 || id == 3) ColliderOn(Obj(Items, 0, "Items"));
        if (!cola) break;
        if (id == 1) ColliderOn(Obj(cola->mentos, 0, "exp3.mentos"));
        if (id == 2) ColliderOn(Need(cola->Door, "exp3.Door"));
        if (id == 3) ColliderOn(Need(cola->clip, "exp3.clip"));
        break;
      }
      case 5:
      case 6:
        HintToFirstItem(*this, id, item);
        break;
      case 8:
        HintUpAtTheLeft(*this, item);
        break;
      default:  // 4, 7 and above 8
        EffectAt(0, item);
        NextButton(id + 1);
        break;
    }
  });
  // Right after the item shows: the door swaps Items2[1] for Items2[2], the clip shows Items2[5].
  if (id == 2) {
    SetShown(Obj(Items2, 1, "Items2"), false);
    SetShown(Obj(Items2, 2, "Items2"), true);
  } else if (id == 3) {
    SetShown(Obj(Items2, 5, "Items2"), true);
  }
}

void GameController::Experiment4(int id) {
  FlyItem(id, [this, id] {
    Sound(13);
    if (id <= 9) StandardLanding(id);
  });
}

void GameController::Experiment5(int id) {
  FlyItem(id, [this, id] {
    Sound(13);
    if (id > 9) return;
    if (id == 0 || id == 8) {
      SetShown(Obj(Btn, id + 1, "Btn"), true);
      // The animation of the button just used: it lays the arrow hint along that button's row.
      StartCoroutine(ButtonAnimation(id));
    } else {
      StandardLanding(id);
    }
    ColliderOn(Obj(Items, id, "Items"));
  });
}

void GameController::Experiment6(int id) {
  FlyItem(id, [this, id] {
    Sound(13);
    if (id == 6) {
      Narrate(*this, 2, 7);  // the hand-off of line 7 later opens item 6
    } else if (id <= 9) {
      StandardLanding(id);
      ColliderOn(Obj(Items, id, "Items"));
    }
  });
}

void GameController::Experiment7(int id) {
  FlyItem(id, [this, id] {
    GameObject* item = Obj(Items, id, "Items");
    Experment7Fields* battery = nullptr;
    if (id <= 3) battery = Need(exp7, "exp7");
    GameObject* firstLemon = battery ? Obj(battery->lemons, 0, "exp7.lemons") : nullptr;
    if (id == 0) ColliderOn(firstLemon);
    if (id >= 1 && id <= 3) {
      AnimationOn(firstLemon);
      ColliderOn(firstLemon);
      if (battery)
        if (const Vec2* at = At(battery->pos1, 0, "exp7.pos1")) ArrowIndecator(at->x, at->y, 0, 0, -90, true);
    } else if (id == 4) {
      Narrate(*this, 3, 5);
    } else {  // 0, and 5 and up
      isActive = true;
      StandardHint(id);
      ColliderOn(item);
    }
    Sound(18);
    EffectAt(6, item);
  });
}

void GameController::Experiment8(int id) {
  FlyItem(id, [this, id] {
    Sound(13);
    if (id <= 9 && id != 3) StandardLanding(id);
    switch (id) {
      case 1: {
        GameObject* balloon = Obj(Items2, 4, "Items2");
        AnimationOn(balloon);
        ColliderOn(balloon);
        break;
      }
      case 2: {
        GameObject* stick = Obj(Items, 4, "Items");
        ColliderOn(stick);
        AnimationOn(stick);
        break;
      }
      case 3:
        Narrate(*this, 3, 3);
        break;
      default:
        ColliderOn(Obj(Items, id, "Items"));
        break;
    }
  });
}

void GameController::Experiment9(int id) {
  if (id >= 0 && id <= 5) {
    FlyItem(id, [this, id] {
      Sound(13);
      if (id <= 3) {
        StandardLanding(id);
        ColliderOn(Obj(Items, id, "Items"));
      } else if (id == 4) {
        Narrate(*this, 0, 5);
      } else {  // 5: the cap
        GameObject* cap = Obj(Items, 4, "Items");
        ColliderOn(cap);
        AnimationOn(cap);
        ArrowIndecator(-2.35f, -0.4f, 0, 0, -90, true);
        if (Experment9Fields* bottle = Need(exp9, "exp9")) bottle->stop = false;
      }
    });
    return;
  }
  ButtonPressed(*this, id);
  if (id == 6 || id == 7) {
    // The close-up of the cap opens from its start; the straw or the clay comes with it. It is shown
    // after the reset, which puts back what its animations change, its visibility included.
    if (GameObject* popup = Obj(Items2, 1, "Items2")) {
      if (Animator* a = popup->animator()) {
        a->SetEnabled(true);
        a->Reset();
      }
      popup->SetActive(true);
    }
    SetShown(Obj(Items2, id == 6 ? 2 : 5, "Items2"), true);
    StartCoroutine(ItemsDisactive(true, id));
  } else if (id == 8) {
    if (GameObject* item = Obj(Items, 6, "Items")) {
      item->SetActive(true);
      DoMove(item, {-2.37f, -1.83f, 0}, 1.0f).OnComplete([this] {
        SetShown(Obj(Btn, 9, "Btn"), true);
        StartCoroutine(ButtonAnimation(8));
      });
    }
    if (GameObject* first = Obj(Items, 0, "Items")) DoMove(first, {4.13f, -1.4f, 0}, 1.0f);
  } else if (id == 9) {
    GameObject* item = Obj(Items, 7, "Items");
    if (!item) return;
    item->SetActive(true);
    DoMove(item, {-3.56f, 1.34f, 0}, 1.0f).OnComplete([this, item] {
      GameObject* flow = Child(item, 0);
      if (flow && flow->particles()) flow->particles()->Play();
      Loop(11, true);
      // When the 6 s fill is over: the flow stops and the item leaves upwards, then the line.
      auto filled = [this, item, flow] {
        SetShown(flow, false);
        Loop(11, false);
        Task(0);
        DoMove(item, {-3.56f, 6.91f, 0}, 1.0f).OnComplete([this] { Narrate(*this, 4, 10); });
      };
      if (GameObject* level = Child(Obj(Items, 6, "Items"), 0))
        DoScale(level, {1, 1, 0}, 6.0f).OnComplete(filled);
      else
        filled();
    });
  }
}

void GameController::Experiment10(int id) {
  FlyItem(id, [this, id] {
    GameObject* item = Obj(Items, id, "Items");
    Sound(18);
    EffectAt(6, item);
    if (id > 9) return;
    isActive = true;
    StandardHint(id);
    ColliderOn(item);
    if (id != 4) AnimationOn(item);
  });
}

}  // namespace tl
