#pragma once

#include <typeindex>
#include <utility>

namespace rw {

class Scene;

// A host system's entry in its scene while this lives: on destruction the entry goes, unless
// another system has been registered under the type since. Move-only; the scene must outlive
// it (as it must outlive the system).
class SystemRegistration {
 public:
  SystemRegistration() = default;
  SystemRegistration(SystemRegistration&& other) noexcept { *this = std::move(other); }
  SystemRegistration& operator=(SystemRegistration&& other) noexcept;
  SystemRegistration(const SystemRegistration&) = delete;
  SystemRegistration& operator=(const SystemRegistration&) = delete;
  ~SystemRegistration() { Reset(); }
  void Reset();

 private:
  friend class Scene;
  SystemRegistration(Scene& scene, std::type_index type, void* system)
      : scene_(&scene), type_(type), system_(system) {}
  Scene* scene_ = nullptr;
  std::type_index type_ = typeid(void);
  void* system_ = nullptr;
};

}  // namespace rw
