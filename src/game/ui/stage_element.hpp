#pragma once

#include "platform/render/sprite.hpp"
#include "platform/scene/component.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/text.hpp"

namespace rw::game {

class StageListView;

// One cell of the stage list: the level number, the badge, and the tap that starts it.
class StageElement : public ComponentOf<StageElement> {
 public:
  static constexpr std::string_view kTypeName = "StageElement";
  void VisitFields(FieldVisitor& v) override;
  void Start() override;

  void Initialize(StageListView* stageListView, const Sprite& clearedSprite,
                  const Sprite& notClearedSprite, const Sprite& newestSprite);
  void SetElementData(int level, bool isCleared, bool isNewest);

  int Level() const { return _level; }
  bool IsCleared() const { return _isCleared; }

  Ref<Button> _button;
  Ref<Text> _text;
  Ref<Image> _clearBadgeImage;

 private:
  void ShowBadge(const Sprite& sprite);

  Ref<StageListView> _stageListView;
  int _level = 0;
  // The view's sprites, copied: a sprite is a small value.
  Sprite _clearedSprite;
  Sprite _notClearedSprite;
  Sprite _newestSprite;
  bool _isCleared = false;
};

}  // namespace rw::game
