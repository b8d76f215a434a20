// Toolbar tools and bands, status bar panels (see toolbar.h).
#include "controls/toolbar.h"

#include <algorithm>

#include "controls/errors.h"
#include "controls/text_util.h"

namespace pelmora::controls {

// ---- Tool ----

void Tool::Changed() { owner_->ToolsChanged(); }

// The five Tool setters share one rule: an unchanged value returns early and raises nothing, and a
// real change calls Changed, which raises the owning toolbar's kTools notice. A tool shown on two
// bands is one object, so a single change reaches both bands.
void Tool::SetCaption(std::string_view v) {
  if (v == caption_) return;
  caption_ = v;
  Changed();
}

void Tool::SetToolTip(std::string_view v) {
  if (v == tooltip_) return;
  tooltip_ = v;
  Changed();
}

void Tool::SetEnabled(bool v) {
  if (v == enabled_) return;
  enabled_ = v;
  Changed();
}

// Only this setter changes checked_, and ClickTool never calls it, so a click leaves the checked
// state as it was.
void Tool::SetChecked(bool v) {
  if (v == checked_) return;
  checked_ = v;
  Changed();
}

void Tool::SetVisible(bool v) {
  if (v == visible_) return;
  visible_ = v;
  Changed();
}

// ---- ToolBand ----

void ToolBand::SetVisible(bool v) {
  // Band visibility and button size both change BandsHeightTwips, so each change notifies kTools
  // on the owning toolbar.
  if (v == visible_) return;
  visible_ = v;
  owner_->ToolsChanged();
}

// Switching to large buttons moves HeightTwips from (16+4)*15 = 300 to (34+4)*15 = 570 twips.
void ToolBand::SetLargeButtons(bool v) {
  if (v == large_) return;
  large_ = v;
  owner_->ToolsChanged();
}

// ---- Toolbar ----

Toolbar::Toolbar(std::string name, int32_t index)
    : Control(ControlKind::kToolbar, std::move(name), index) {}

Toolbar::~Toolbar() = default;

// Linear search ignoring letter case; the first band in insertion order whose name matches wins.
ToolBand* Toolbar::FindBand(std::string_view name) const {
  for (const auto& band : bands_) {
    if (text::EqualsIgnoreCase(band->name(), name)) return band.get();
  }
  return nullptr;
}

// Fail raises kElementNotFound when no band matches, so the return only runs with a found band.
ToolBand& Toolbar::Band(std::string_view name) const {
  ToolBand* band = FindBand(name);
  if (band == nullptr) {
    Fail(err::kElementNotFound,
         "Toolbar '" + FullName() + "' has no band '" + std::string(name) + "'");
  }
  return *band;
}

// The lookup runs before the empty-name check. AddBand("main") after AddBand("Main") answers the
// existing band, which keeps its first spelling.
ToolBand& Toolbar::AddBand(std::string_view name) {
  if (ToolBand* existing = FindBand(name)) return *existing;
  if (name.empty()) {
    Fail(err::kInvalidPropertyValue, "Toolbar '" + FullName() + "': a band needs a name");
  }
  bands_.push_back(std::unique_ptr<ToolBand>(new ToolBand(this, std::string(name))));
  // Raised only for a newly created band; an existing name returns above without any notice.
  ToolsChanged();
  return *bands_.back();
}

Tool* Toolbar::FindTool(std::string_view key) const {
  for (const auto& tool : tools_) {
    if (text::EqualsIgnoreCase(tool->key(), key)) return tool.get();
  }
  return nullptr;
}

Tool& Toolbar::GetTool(std::string_view key) const {
  Tool* tool = FindTool(key);
  if (tool == nullptr) {
    Fail(err::kElementNotFound,
         "Toolbar '" + FullName() + "' has no tool with the key '" + std::string(key) + "'");
  }
  return *tool;
}

Tool& Toolbar::AddTool(std::string_view band_name, std::string_view key, std::string_view caption,
                       std::string_view tooltip) {
  // The key is checked before AddBand, so an empty key creates no band. An empty band name makes
  // AddBand fail before any tool is created.
  if (key.empty()) {
    Fail(err::kInvalidPropertyValue, "Toolbar '" + FullName() + "': a tool needs a key");
  }
  ToolBand& band = AddBand(band_name);
  Tool* tool = FindTool(key);
  // Caption and tooltip are set only for a new tool. An existing key keeps its own caption,
  // tooltip and states, and the arguments are ignored.
  if (tool == nullptr) {
    tools_.push_back(std::unique_ptr<Tool>(new Tool(this, std::string(key))));
    tool = tools_.back().get();
    tool->caption_ = caption;
    tool->tooltip_ = tooltip;
  }
  // Band membership is compared without regard to case, and the stored spelling is the tool's
  // first key. Adding "save" after "Save" therefore adds nothing to the band.
  bool on_band = std::any_of(band.tool_keys_.begin(), band.tool_keys_.end(),
                             [&](const std::string& k) { return text::EqualsIgnoreCase(k, key); });
  if (!on_band) band.tool_keys_.push_back(tool->key());
  // Raised even when the tool already existed and was already on the band.
  ToolsChanged();
  return *tool;
}

// Emits for a hidden or disabled tool too. Only an unknown key stops it, because GetTool raises an
// error for that key.
void Toolbar::ClickTool(std::string_view key) {
  Tool& tool = GetTool(key);
  toolbar_events_.tool_click.Emit(tool);
}

// Hidden bands add nothing. With one large and one small band visible, the result is 570 + 300 =
// 870 twips.
int32_t Toolbar::BandsHeightTwips() const {
  int32_t total = 0;
  for (const auto& band : bands_) {
    if (band->visible()) total += band->HeightTwips();
  }
  return total;
}

// ---- StatusBar ----

void StatusBar::CheckPanel(int32_t panel) const {
  // Valid numbers run from 1 to PanelCount. On an empty bar every number fails, 0 included.
  if (panel < 1 || panel > PanelCount()) {
    Fail(err::kIndexOutOfBounds, "Status bar '" + FullName() + "' has no panel " +
                                     std::to_string(panel) + " (it has " +
                                     std::to_string(PanelCount()) + ")");
  }
}

// Width is stored as given, without a range check. The new count is also the 1-based number of the
// appended panel; the first AddPanel answers 1.
int32_t StatusBar::AddPanel(std::string_view text, int32_t width) {
  panels_.push_back(StatusPanel{std::string(text), width});
  Notify(prop::kPanels);
  return PanelCount();
}

const std::string& StatusBar::PanelText(int32_t panel) const {
  CheckPanel(panel);
  return panels_[static_cast<size_t>(panel - 1)].text;
}

void StatusBar::SetPanelText(int32_t panel, std::string_view text) {
  CheckPanel(panel);
  // After CheckPanel, the 1-based panel number maps to vector index panel-1. A write through the
  // reference changes the stored panel in place.
  std::string& current = panels_[static_cast<size_t>(panel - 1)].text;
  if (current == text) return;
  current = text;
  Notify(prop::kPanels);
}

int32_t StatusBar::PanelWidth(int32_t panel) const {
  CheckPanel(panel);
  return panels_[static_cast<size_t>(panel - 1)].width;
}

void StatusBar::SetPanelWidth(int32_t panel, int32_t width) {
  CheckPanel(panel);
  int32_t& current = panels_[static_cast<size_t>(panel - 1)].width;
  if (current == width) return;
  current = width;
  Notify(prop::kPanels);
}

}  // namespace pelmora::controls
