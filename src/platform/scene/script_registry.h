// The script types the scene files may name, with a factory for each. Each game layer registers
// its own (shell, framework, experiments) when the program starts.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/scene/script.h"

namespace tl {

class ScriptRegistry {
 public:
  using Factory = std::function<std::unique_ptr<Script>()>;
  template <class T>
  void Add() {
    factories_[std::string(T::kTypeName)] = [] { return std::make_unique<T>(); };
  }
  std::unique_ptr<Script> Create(std::string_view type) const {
    auto it = factories_.find(std::string(type));
    return it == factories_.end() ? nullptr : it->second();
  }
  bool Has(std::string_view type) const { return factories_.count(std::string(type)) != 0; }

 private:
  std::map<std::string, Factory> factories_;
};

}  // namespace tl
