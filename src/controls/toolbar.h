// Toolbar and StatusBar.
//
// Toolbar: tools addressed by key (the tool's name, compared without regard to letter
// case), each with caption, tooltip, enabled, checked and visible states, shown on one or
// more bands. A tool placed on two bands is one tool: enabling "Code" enables it on both.
// Bands are addressed by name and show large buttons (caption under the image) or small
// ones (image only). A click on a tool raises tool_click with the tool; the toolbar never
// toggles a tool's checked state by itself (the window does, when it means to).
//
// StatusBar: panels of text numbered from 1.
//
// Unknown tool or band keys raise ComError 35601, panel numbers outside the bar 35600.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "controls/control.h"

namespace pelmora::controls {

class Toolbar;

class Tool {
 public:
  const std::string& key() const { return key_; }
  const std::string& caption() const { return caption_; }
  void SetCaption(std::string_view v);
  const std::string& tooltip() const { return tooltip_; }
  void SetToolTip(std::string_view v);
  bool enabled() const { return enabled_; }
  void SetEnabled(bool v);
  bool checked() const { return checked_; }
  void SetChecked(bool v);
  bool visible() const { return visible_; }
  void SetVisible(bool v);

 private:
  friend class Toolbar;
  Tool(Toolbar* owner, std::string key) : owner_(owner), key_(std::move(key)) {}
  void Changed();

  Toolbar* owner_;
  std::string key_;
  std::string caption_;
  std::string tooltip_;
  bool enabled_ = true;
  bool checked_ = false;
  bool visible_ = true;
};

class ToolBand {
 public:
  // Button sizes of the two looks, in the toolbar's units (pixels).
  static constexpr int32_t kLargeButtonSize = 34;
  static constexpr int32_t kSmallButtonSize = 16;

  const std::string& name() const { return name_; }
  bool visible() const { return visible_; }
  void SetVisible(bool v);
  // Large buttons with the caption under the image, or small buttons with the image only.
  bool large_buttons() const { return large_; }
  void SetLargeButtons(bool v);
  int32_t ButtonSize() const { return large_ ? kLargeButtonSize : kSmallButtonSize; }
  // Height of the band in twips (button plus a 4-pixel margin, 15 twips to the pixel).
  int32_t HeightTwips() const { return (ButtonSize() + 4) * 15; }
  // Keys of the tools on this band, in order.
  const std::vector<std::string>& tool_keys() const { return tool_keys_; }

 private:
  friend class Toolbar;
  ToolBand(Toolbar* owner, std::string name) : owner_(owner), name_(std::move(name)) {}

  Toolbar* owner_;
  std::string name_;
  bool visible_ = true;
  bool large_ = false;
  std::vector<std::string> tool_keys_;
};

struct ToolbarEvents {
  Signal<Tool& /*tool*/> tool_click;
};

class Toolbar : public Control {
 public:
  Toolbar(std::string name, int32_t index = -1);
  ~Toolbar() override;

  // Adds a band (an existing name answers the existing band).
  ToolBand& AddBand(std::string_view name);
  ToolBand& Band(std::string_view name) const;
  ToolBand* FindBand(std::string_view name) const;
  const std::vector<std::unique_ptr<ToolBand>>& bands() const { return bands_; }

  // Puts the tool `key` on `band` (both created when missing); a key already on the toolbar
  // keeps its state and is shown on this band too. Answers the tool.
  Tool& AddTool(std::string_view band, std::string_view key, std::string_view caption = "",
                std::string_view tooltip = "");
  Tool& GetTool(std::string_view key) const;
  Tool* FindTool(std::string_view key) const;
  const std::vector<std::unique_ptr<Tool>>& tools() const { return tools_; }

  // A click on the tool, by the user or standing for one (Ctrl+S on "Save"): raises
  // tool_click whatever the tool's state; the caller decides whether a click is possible.
  void ClickTool(std::string_view key);

  // Sum of the heights of the visible bands, in twips.
  int32_t BandsHeightTwips() const;

  ToolbarEvents& toolbar_events() { return toolbar_events_; }

 private:
  friend class Tool;
  friend class ToolBand;
  void ToolsChanged() { Notify(prop::kTools); }

  std::vector<std::unique_ptr<ToolBand>> bands_;
  std::vector<std::unique_ptr<Tool>> tools_;
  ToolbarEvents toolbar_events_;
};

struct StatusPanel {
  std::string text;
  int32_t width = 0;  // twips; 0 = takes what is left
};

class StatusBar : public Control {
 public:
  StatusBar(std::string name, int32_t index = -1)
      : Control(ControlKind::kStatusBar, std::move(name), index) {}

  // Appends a panel; answers its number (from 1).
  int32_t AddPanel(std::string_view text = "", int32_t width = 0);
  int32_t PanelCount() const { return static_cast<int32_t>(panels_.size()); }
  const std::string& PanelText(int32_t panel) const;
  void SetPanelText(int32_t panel, std::string_view text);
  int32_t PanelWidth(int32_t panel) const;
  void SetPanelWidth(int32_t panel, int32_t width);

 private:
  void CheckPanel(int32_t panel) const;
  std::vector<StatusPanel> panels_;
};

}  // namespace pelmora::controls
