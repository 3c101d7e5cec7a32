#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/scene/handle.hpp"
#include "platform/scene/math.hpp"

namespace rw {

// What a component reference field accepts: the type's name for messages and a finder that
// picks the component of that type on an object.
struct ComponentType {
  std::string_view name;
  Component* (*find)(const SceneObject&);
};

class FieldVisitor;

// A list field seen from a visitor: loaders resize it, then visit each element.
class ListField {
 public:
  virtual ~ListField() = default;
  virtual size_t Size() const = 0;
  virtual void Resize(size_t size) = 0;
  virtual void VisitElement(size_t index, FieldVisitor& visitor) = 0;
};

// A nested record (a plain struct with its own VisitFields).
class StructField {
 public:
  virtual ~StructField() = default;
  virtual void Visit(FieldVisitor& visitor) = 0;
};

// A field that may hold nothing ("none" in a scene file is null).
class OptionalField {
 public:
  virtual ~OptionalField() = default;
  virtual bool HasValue() const = 0;
  virtual void Emplace() = 0;
  virtual void Reset() = 0;
  virtual void VisitValue(FieldVisitor& visitor) = 0;
};

template <class T>
concept HasVisitFields = requires(T& t, FieldVisitor& v) {
  t.VisitFields(v);
};

// Every component lists its authored fields through one VisitFields(FieldVisitor&) in
// declaration order; the scene file loader, the template copy and the debug overlay are
// visitors. An empty name stands for "the element itself" inside a list.
class FieldVisitor {
 public:
  virtual ~FieldVisitor() = default;

  virtual void Field(std::string_view name, bool& value) = 0;
  virtual void Field(std::string_view name, int32_t& value) = 0;
  virtual void Field(std::string_view name, int64_t& value) = 0;
  virtual void Field(std::string_view name, float& value) = 0;
  virtual void Field(std::string_view name, double& value) = 0;
  virtual void Field(std::string_view name, std::string& value) = 0;
  virtual void Field(std::string_view name, Vec2& value) = 0;
  virtual void Field(std::string_view name, Vec3& value) = 0;
  virtual void Field(std::string_view name, ColorRgba& value) = 0;
  virtual void Field(std::string_view name, ObjectRef& value) = 0;
  virtual void Field(std::string_view name, ComponentRefBase& value, const ComponentType& type) = 0;
  virtual void Enum(std::string_view name, int& value, std::span<const std::string_view> names) = 0;
  virtual void List(std::string_view name, ListField& list) = 0;
  virtual void Struct(std::string_view name, StructField& record) = 0;
  virtual void Optional(std::string_view name, OptionalField& field) = 0;
  // The authored range of the field just visited, called after it: loaders refuse a value
  // outside [min, max]; other visitors ignore it.
  virtual void Range(std::string_view /*name*/, double /*value*/, double /*min*/, double /*max*/) {}

  template <class T>
  void Field(std::string_view name, std::optional<T>& value) {
    struct Adapter : OptionalField {
      explicit Adapter(std::optional<T>& v) : v(v) {}
      bool HasValue() const override { return v.has_value(); }
      void Emplace() override { v.emplace(); }
      void Reset() override { v.reset(); }
      void VisitValue(FieldVisitor& visitor) override { visitor.Field("", *v); }
      std::optional<T>& v;
    } adapter(value);
    Optional(name, adapter);
  }

  template <class T>
  requires std::is_base_of_v<ComponentRefBase, T>
  void Field(std::string_view name, T& ref) {
    Field(name, static_cast<ComponentRefBase&>(ref), T::Type());
  }

  template <class T>
  requires HasVisitFields<T>
  void Field(std::string_view name, T& record) {
    struct Adapter : StructField {
      explicit Adapter(T& r) : r(r) {}
      void Visit(FieldVisitor& v) override { r.VisitFields(v); }
      T& r;
    } adapter(record);
    Struct(name, adapter);
  }

  template <class E>
  requires std::is_enum_v<E>
  void Field(std::string_view name, E& value, std::span<const std::string_view> names) {
    int raw = static_cast<int>(value);
    Enum(name, raw, names);
    value = static_cast<E>(raw);
  }

  template <class T>
  void Field(std::string_view name, std::vector<T>& values) {
    struct Adapter : ListField {
      explicit Adapter(std::vector<T>& v) : v(v) {}
      size_t Size() const override { return v.size(); }
      void Resize(size_t n) override { v.resize(n); }
      void VisitElement(size_t i, FieldVisitor& visitor) override { VisitOne(visitor, v[i]); }
      static void VisitOne(FieldVisitor& visitor, T& element) {
        if constexpr (std::is_same_v<T, bool>) {
          static_assert(!std::is_same_v<T, bool>, "use std::vector<char> for flags");
        } else {
          visitor.Field("", element);
        }
      }
      std::vector<T>& v;
    } adapter(values);
    List(name, adapter);
  }
};

}  // namespace rw
