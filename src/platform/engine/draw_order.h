// The order things are drawn in, which is also the order in which a press finds the control on
// top: draw layer, order within the layer, then scene order.
#pragma once

#include <cstdint>

namespace tl {

struct DrawKey {
  int layer;
  int order;
  int64_t sceneOrder;
  bool operator<(const DrawKey& o) const {
    if (layer != o.layer) return layer < o.layer;
    if (order != o.order) return order < o.order;
    return sceneOrder < o.sceneOrder;
  }
};

}  // namespace tl
