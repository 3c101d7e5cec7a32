#pragma once

#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/component.hpp"

namespace rw {

// Component types that scene files may name. Each subsystem registers its classes; a
// component's fields are bound through its own VisitFields.
class ComponentRegistry {
 public:
  enum class PerObject { Many, One };

  template <class T>
  void Register(PerObject perObject = PerObject::Many) {
    factories_[std::string(T::kTypeName)] = [] { return std::make_unique<T>(); };
    if (perObject == PerObject::One) onePerObject_.insert(std::string(T::kTypeName));
  }
  std::unique_ptr<Component> Create(std::string_view typeName) const;
  bool Has(std::string_view typeName) const;
  // Scene files may give an object at most one component of such a type.
  bool OnePerObject(std::string_view typeName) const {
    return onePerObject_.find(typeName) != onePerObject_.end();
  }
  std::vector<std::string> TypeNames() const;

  // A bound shared by several types on how many of them one scene file may hold: each costs
  // the game every frame, so a file cannot ask for more than it can run. Given again for the
  // same types (a test's smaller bound), the later one holds.
  struct FileLimit {
    std::string what;  // "colliders"
    size_t max = 0;
  };
  void LimitPerFile(std::initializer_list<std::string_view> typeNames, std::string what,
                    size_t max);
  // The limit's index in Limits(), or -1 for a type without one.
  int LimitOf(std::string_view typeName) const;
  const std::vector<FileLimit>& Limits() const { return limits_; }

 private:
  std::map<std::string, std::function<std::unique_ptr<Component>()>, std::less<>> factories_;
  std::set<std::string, std::less<>> onePerObject_;
  std::vector<FileLimit> limits_;
  std::map<std::string, int, std::less<>> limitOf_;
};

}  // namespace rw
