/*
 * Creates components from their type names and tells which types share a per-file limit. Unknown
 * names give null, false or -1 rather than an error.
 */
#include "platform/scene/registry.hpp"

namespace rw {

std::unique_ptr<Component> ComponentRegistry::Create(std::string_view typeName) const {
  auto it = factories_.find(typeName);
  return it == factories_.end() ? nullptr : it->second();
}

bool ComponentRegistry::Has(std::string_view typeName) const {
  return factories_.find(typeName) != factories_.end();
}

std::vector<std::string> ComponentRegistry::TypeNames() const {
  std::vector<std::string> names;
  for (auto& [name, factory] : factories_) names.push_back(name);
  return names;
}

void ComponentRegistry::LimitPerFile(std::initializer_list<std::string_view> typeNames,
                                     std::string what, size_t max) {
  // Each call adds a limit and points its types at the new index; earlier entries stay, so indexes
  // already given out keep their meaning.
  limits_.push_back({std::move(what), max});
  for (std::string_view name : typeNames)
    limitOf_[std::string(name)] = static_cast<int>(limits_.size() - 1);
}

int ComponentRegistry::LimitOf(std::string_view typeName) const {
  auto it = limitOf_.find(typeName);
  return it == limitOf_.end() ? -1 : it->second;
}

}  // namespace rw
