/*
 * Walks a component's fields and hands its object and component references to two callbacks. Plain
 * values are passed over, while lists, records and optionals send the same walker into their
 * contents, so nesting depth does not matter. The callbacks get the stored handles themselves and
 * may replace them in place.
 */
#include "platform/scene/field_walk.hpp"

namespace rw {
namespace {

class ReferenceWalker : public FieldVisitor {
 public:
  ReferenceWalker(const std::function<void(ObjectRef&)>& onObject,
                  const std::function<void(ComponentRefBase&)>& onComponent)
      : onObject_(onObject), onComponent_(onComponent) {}

  void Field(std::string_view, bool&) override {}
  void Field(std::string_view, int32_t&) override {}
  void Field(std::string_view, int64_t&) override {}
  void Field(std::string_view, float&) override {}
  void Field(std::string_view, double&) override {}
  void Field(std::string_view, std::string&) override {}
  void Field(std::string_view, Vec2&) override {}
  void Field(std::string_view, Vec3&) override {}
  void Field(std::string_view, ColorRgba&) override {}
  void Field(std::string_view, ObjectRef& value) override { onObject_(value); }
  void Field(std::string_view, ComponentRefBase& value, const ComponentType&) override {
    onComponent_(value);
  }
  void Enum(std::string_view, int&, std::span<const std::string_view>) override {}
  void List(std::string_view, ListField& list) override {
    for (size_t i = 0; i < list.Size(); ++i) list.VisitElement(i, *this);
  }
  void Struct(std::string_view, StructField& record) override { record.Visit(*this); }
  void Optional(std::string_view, OptionalField& field) override {
    // The value is read by dereferencing the optional, so an empty one has to be skipped.
    if (field.HasValue()) field.VisitValue(*this);
  }

 private:
  // Held by reference, so the functions must outlive the walker; WalkReferences keeps it local to
  // one call for that.
  const std::function<void(ObjectRef&)>& onObject_;
  const std::function<void(ComponentRefBase&)>& onComponent_;
};

}  // namespace

void WalkReferences(Component& component, const std::function<void(ObjectRef&)>& onObject,
                    const std::function<void(ComponentRefBase&)>& onComponent) {
  ReferenceWalker walker(onObject, onComponent);
  component.VisitFields(walker);
}

}  // namespace rw
