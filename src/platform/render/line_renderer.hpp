#pragma once

#include <string_view>
#include <vector>

#include "platform/render/drawable.hpp"
#include "platform/scene/component.hpp"

namespace rw {

// A polyline drawn as a smooth thick strip: width and colour run from the start to the end
// along its length; corner vertices round each bend. Points are world positions, or local
// to the object when `_useWorldSpace` is off.
class LineRenderer : public ComponentOf<LineRenderer>, public Drawable {
 public:
  static constexpr std::string_view kTypeName = "LineRenderer";

  void VisitFields(FieldVisitor& v) override {
    v.Field("_positions", _positions);
    v.Field("_startWidth", _startWidth);
    v.Field("_endWidth", _endWidth);
    v.Field("_startColor", _startColor);
    v.Field("_endColor", _endColor);
    v.Field("_numCornerVertices", _numCornerVertices);
    v.Field("_useWorldSpace", _useWorldSpace);
    v.Field("_sortingOrder", _sortingOrder);
  }

  int PositionCount() const { return static_cast<int>(_positions.size()); }
  // New points start at the origin; fewer drops the last ones. Negative counts are 0.
  void SetPositionCount(int count);
  // Out-of-range indices read as the origin and are not written.
  Vec3 GetPosition(int index) const;
  void SetPosition(int index, Vec3 position);
  const std::vector<Vec3>& GetPositions() const { return _positions; }
  void SetPositions(std::vector<Vec3> positions) { _positions = std::move(positions); }

  float StartWidth() const { return _startWidth; }
  void SetStartWidth(float width) { _startWidth = width; }
  float EndWidth() const { return _endWidth; }
  void SetEndWidth(float width) { _endWidth = width; }
  ColorRgba StartColor() const { return _startColor; }
  void SetStartColor(ColorRgba color) { _startColor = color; }
  ColorRgba EndColor() const { return _endColor; }
  void SetEndColor(ColorRgba color) { _endColor = color; }
  int NumCornerVertices() const { return _numCornerVertices; }
  void SetNumCornerVertices(int count) { _numCornerVertices = count < 0 ? 0 : count; }
  bool UseWorldSpace() const { return _useWorldSpace; }
  void SetUseWorldSpace(bool world) { _useWorldSpace = world; }
  void SetSortingOrder(int order) { _sortingOrder = order; }

  Space DrawSpace() const override { return Space::World; }
  int SortingOrder() const override { return _sortingOrder; }
  void Draw(DrawContext& context) const override;

 private:
  std::vector<Vec3> _positions;
  float _startWidth = 0.1f;
  float _endWidth = 0.1f;
  ColorRgba _startColor;
  ColorRgba _endColor;
  int _numCornerVertices = 0;
  bool _useWorldSpace = true;
  int _sortingOrder = 0;
};

}  // namespace rw
