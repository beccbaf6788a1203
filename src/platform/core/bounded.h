// Records kept for tests and dumps, bounded for long runs: when a list reaches its cap, its
// oldest quarter goes at once (so a push stays cheap) and is counted as dropped.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace tl {

template <class T>
void PushBounded(std::vector<T>& list, T item, size_t cap, size_t& dropped) {
  if (list.size() >= cap) {
    const size_t drop = list.size() - cap + (cap + 3) / 4;
    list.erase(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(drop));
    dropped += drop;
  }
  list.push_back(std::move(item));
}

}  // namespace tl
