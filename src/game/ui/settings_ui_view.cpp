/*
 * Opens and closes the settings panel and its About page, and flips the sound and vibration
 * switches. Start subscribes the buttons. A toggle changes the score record, saves it, applies the
 * new value to the audio or vibration system and then redraws the switches from the record, which
 * is the one source of what they show.
 */
#include "game/ui/settings_ui_view.hpp"

#include "build_info.hpp"
#include "game/haptics/vibration_mng.hpp"
#include "game/persistence/score_manager.hpp"
#include "game/ui/click_stream.hpp"
#include "platform/audio/audio_system.hpp"
#include "platform/scene/scene.hpp"

namespace rw::game {
namespace {

void Subscribe(Button* button, const Component& owner, std::function<void()> action, int waitMs) {
  // A button that is not set is skipped, so the panel works with some of its buttons left out.
  if (button) SubscribeClickThenWait(*button, owner, std::move(action), waitMs);
}

void ShowSwitch(Button* button, Text* label, const std::string& name, bool on, ColorRgba onColor,
                ColorRgba offColor) {
  if (label) label->SetText(name + (on ? ": ON" : ": OFF"));
  // Label and image are handled apart: a button without an Image still gets its text, such as
  // "SOUND: ON", and a switch without a label still gets its colour.
  if (Image* image = button ? button->Object().GetComponent<Image>() : nullptr)
    image->SetColor(on ? onColor : offColor);
}

}  // namespace

void SettingsUIView::VisitFields(FieldVisitor& v) {
  v.Field("_gearButton", _gearButton);
  v.Field("_panel", _panel);
  v.Field("_backButton", _backButton);
  v.Field("_soundSwitch", _soundSwitch);
  v.Field("_soundLabel", _soundLabel);
  v.Field("_vibrationSwitch", _vibrationSwitch);
  v.Field("_vibrationLabel", _vibrationLabel);
  v.Field("_aboutButton", _aboutButton);
  v.Field("_aboutPage", _aboutPage);
  v.Field("_aboutBackButton", _aboutBackButton);
  v.Field("_versionText", _versionText);
  v.Field("_scoreManager", _scoreManager);
  v.Field("_onColor", _onColor);
  v.Field("_offColor", _offColor);
}

std::string SettingsUIView::VersionText() {
  return std::string(kGameVersion) + " (" + std::string(kGameCommit) + ")";
}

void SettingsUIView::Start() {
  Subscribe(
      _gearButton.Get(), *this, [this] { SetActivePanel(true); }, kClickWaitMs);
  Subscribe(
      _backButton.Get(), *this, [this] { SetActivePanel(false); }, kClickWaitMs);
  Subscribe(
      _aboutButton.Get(), *this, [this] { SetActiveAbout(true); }, kClickWaitMs);
  Subscribe(
      _aboutBackButton.Get(), *this, [this] { SetActiveAbout(false); }, kClickWaitMs);
  // With a wait of 0, a second tap soon after the first turns the sound back instead of being
  // lost.
  Subscribe(
      _soundSwitch.Get(), *this, [this] { ToggleSound(); }, 0);
  Subscribe(
      _vibrationSwitch.Get(), *this, [this] { ToggleVibration(); }, 0);
  if (Text* version = _versionText.Get()) version->SetText("VERSION " + VersionText());
}

bool SettingsUIView::IsPanelShown() const {
  const SceneObject* panel = _panel.Get();
  // This reads the panel's own flag, and a panel that is not set counts as not shown.
  return panel && panel->ActiveSelf();
}

bool SettingsUIView::IsAboutShown() const {
  const SceneObject* page = _aboutPage.Get();
  return page && page->ActiveSelf();
}

void SettingsUIView::SetActivePanel(bool active) {
  // The switches are redrawn before the panel appears, so it opens with what the record holds now,
  // even if that changed while it was closed.
  if (active) ShowSwitches();
  if (SceneObject* panel = _panel.Get()) panel->SetActive(active);
  // Closing also hides the About page, so nothing of the settings stays on screen and the next
  // opening starts at the switches.
  if (!active)
    if (SceneObject* page = _aboutPage.Get()) page->SetActive(false);
}

void SettingsUIView::SetActiveAbout(bool active) {
  // Page and panel change places, so one of them is shown at a time. Coming back does not redraw
  // the switches; they keep the look they had.
  if (SceneObject* page = _aboutPage.Get()) page->SetActive(active);
  if (SceneObject* panel = _panel.Get()) panel->SetActive(!active);
}

// Each switch takes effect in the frame of the tap and is saved at once, so a quit right
// after it keeps it.
void SettingsUIView::ToggleSound() {
  ScoreManager* score = _scoreManager.Get();
  if (!score) return;
  // Any value other than 0 counts as on, so a stored 2 becomes 0, and the next tap makes it 1.
  score->Sound = score->Sound != 0 ? 0 : 1;
  score->Save();
  // The choice is already saved here, so it is kept even when the scene has no audio system.
  if (AudioSystem* audio = GetScene().System<AudioSystem>()) audio->SetEnabled(score->Sound != 0);
  ShowSwitches();
}

void SettingsUIView::ToggleVibration() {
  ScoreManager* score = _scoreManager.Get();
  if (!score) return;
  score->Vibration = score->Vibration != 0 ? 0 : 1;
  score->Save();
  // This is a static call, so the new value needs no vibration object in the scene.
  VibrationMng::SetSwitchedOn(score->Vibration != 0);
  ShowSwitches();
}

void SettingsUIView::ShowSwitches() {
  const ScoreManager* score = _scoreManager.Get();
  // Without a record there is no state to show, so labels and colours stay as they are.
  if (!score) return;
  ShowSwitch(_soundSwitch.Get(), _soundLabel.Get(), "SOUND", score->Sound != 0, _onColor,
             _offColor);
  ShowSwitch(_vibrationSwitch.Get(), _vibrationLabel.Get(), "VIBRATION", score->Vibration != 0,
             _onColor, _offColor);
}

}  // namespace rw::game
