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

}  // namespace rw
