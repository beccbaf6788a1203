// Drawing of particle effects: each live particle as a rotated, tinted picture whose size and
// colour follow its age. Called by the renderer in layer order.
#pragma once

#include "platform/render/canvas.h"
#include "platform/scene/particles.h"

namespace tl {

void DrawParticles(const ParticleEffect& effect, Canvas& canvas);

}  // namespace tl
