#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/component.hpp"

namespace rw {

// Component types that scene files may name. Each subsystem registers its classes; a
// component's fields are bound through its own VisitFields.
class ComponentRegistry {
 public:
  template <class T>
  void Register() {
    factories_[std::string(T::kTypeName)] = [] { return std::make_unique<T>(); };
  }
  std::unique_ptr<Component> Create(std::string_view typeName) const;
  bool Has(std::string_view typeName) const;
  std::vector<std::string> TypeNames() const;

 private:
  std::map<std::string, std::function<std::unique_ptr<Component>()>, std::less<>> factories_;
};

}  // namespace rw
