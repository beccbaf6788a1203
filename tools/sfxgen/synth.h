// Plays a recipe (recipe.h) into mono samples. Deterministic: the same recipe and seed give the
// same samples on every run (own noise generator, no library random distributions).
//
// One-shot clips: length * rate samples; the first and last sample are 0 (3 ms fades).
// Loop clips: length * rate samples that repeat without a seam. Voices with a dur are placed on
// a circle, so a play that runs past the end goes on at the start (repeats and echoes too);
// voices that fill the clip are rendered `crossfade` longer and their end is faded into their
// start (keeping the sum for tones, the power for noise), and their steady pitches and wobble
// rates are rounded to whole cycles per loop. The mix filter runs in its settled state, and the
// finished loop is turned to start at an upward zero crossing in a quiet spot, so it starts near
// 0 and its last sample leads into its first. Both kinds are normalised to the recipe's peak.
#pragma once

#include <vector>

#include "tools/sfxgen/recipe.h"

namespace tl::sfx {

constexpr int kSampleRate = 22050;  // Hz, the rate of every generated clip

std::vector<float> Render(const Recipe& recipe, int sampleRate = kSampleRate);

}  // namespace tl::sfx
