// Landings and hints that several experiments share.
#pragma once

#include "framework/game_controller.h"

namespace tl {

// Items 5 and 6: a sparkle, and the hand from the item's hint point to the fourth child of item 0.
void HintToFirstItem(GameController& gc, int id, GameObject* item);
// Item 8: a steam puff, and the hand slides up to a fixed place at the left.
void HintUpAtTheLeft(GameController& gc, GameObject* item);
// A hand hint that starts a drag step after a narration line: the cycle from `start`, sliding to
// `end`.
void HintBetween(GameController& gc, Vec2 end, Vec2 start, Vec3 rot);
// No item for this id: the press cues only; nothing is hidden or moved.
bool PressWithoutItem(GameController& gc, int id);

}  // namespace tl
