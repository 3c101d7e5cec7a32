#pragma once

#include <string>

#include "platform/scene/component.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/text.hpp"

namespace rw::game {

class ScoreManager;

// The settings panel, opened by the gear on the title: the Sound and Vibration switches
// (the record's "Sound" and "Vibration", saved at each tap) and the About page with the
// version and the licences. The gear and the back buttons wait 5 seconds after a tap like
// the other buttons; the switches answer every tap. Its object stays active so that the
// gear is followed from the start; the panel and the page are its children.
class SettingsUIView : public ComponentOf<SettingsUIView> {
 public:
  static constexpr std::string_view kTypeName = "SettingsUIView";
  void VisitFields(FieldVisitor& v) override;
  void Start() override;

  void SetActivePanel(bool active);
  void SetActiveAbout(bool active);
  void ToggleSound();
  void ToggleVibration();
  bool IsPanelShown() const;
  bool IsAboutShown() const;
  // "1.0.0 (abc1234)": the build's version and the commit it was built from.
  static std::string VersionText();

  Ref<Button> _gearButton;
  ObjectRef _panel;
  Ref<Button> _backButton;
  Ref<Button> _soundSwitch;
  Ref<Text> _soundLabel;
  Ref<Button> _vibrationSwitch;
  Ref<Text> _vibrationLabel;
  Ref<Button> _aboutButton;
  ObjectRef _aboutPage;
  Ref<Button> _aboutBackButton;
  Ref<Text> _versionText;
  Ref<ScoreManager> _scoreManager;
  ColorRgba _onColor{1, 1, 1, 1};
  ColorRgba _offColor{0.5f, 0.5f, 0.5f, 1};

 private:
  void ShowSwitches();
};

}  // namespace rw::game
