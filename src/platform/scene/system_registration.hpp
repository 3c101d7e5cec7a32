#pragma once

#include <cstddef>
#include <type_traits>
#include <utility>

namespace rw {

class Scene;

// A small number for each type of host system, so that finding one is an index rather than
// a hash of the type's name (components ask for systems on every frame).
size_t NextSystemSlot();
template <class T>
size_t SystemSlot() {
  // const Foo is Foo, as typeid has it.
  if constexpr (!std::is_same_v<T, std::remove_cv_t<T>>) {
    return SystemSlot<std::remove_cv_t<T>>();
  } else {
    static const size_t slot = NextSystemSlot();
    return slot;
  }
}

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
  SystemRegistration(Scene& scene, size_t slot, void* system)
      : scene_(&scene), slot_(slot), system_(system) {}
  Scene* scene_ = nullptr;
  size_t slot_ = 0;
  void* system_ = nullptr;
};

}  // namespace rw
