// The toolbar, status bar and menu bar of a window on screen. ToolbarView shows each band of
// a controls::Toolbar as a row of buttons: large buttons with the caption under the image or
// small image-only buttons (the caption then in the tooltip), as the window chose by its
// "ViewFlag" option; each tool is one action shared by every band it sits on, so its enabled
// and checked states are the same everywhere. StatusBarView shows the panels of a
// controls::StatusBar. Both follow the model's notifications.
#pragma once

#include <QAction>
#include <QLabel>
#include <QToolBar>
#include <QWidget>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "controls/toolbar.h"

namespace pelmora::frontend {

class ToolbarView : public QWidget {
 public:
  explicit ToolbarView(controls::Toolbar& toolbar, QWidget* parent = nullptr);
  ~ToolbarView() override;

  // Runs before a tool click reaches the window (the form view commits a pending entry).
  std::function<void()> before_click;
  // The action of a tool (tests and screenshots); nullptr for an unknown key.
  QAction* ActionFor(std::string_view key) const;
  // The toolbar is going away first: stop observing it.
  void Detach() { observer_id_ = 0; }
  // Height the bands take in the window's twips layout, in pixels. On screen the bands may
  // be taller (a large button's caption under its image): see sizeHint().
  int BandsHeight() const;
  // Called when the height the bands need on screen changed.
  std::function<void()> on_height_changed;

  void Sync();

 private:
  void Rebuild();

  controls::Toolbar& toolbar_;
  int observer_id_ = 0;
  std::vector<QToolBar*> bars_;
  std::map<std::string, QAction*> actions_;  // by tool key, lower case
  std::string shape_;                        // bands and their keys when last built
  int last_height_ = -1;                     // sizeHint().height() when last reported
};

class StatusBarView : public QWidget {
 public:
  explicit StatusBarView(controls::StatusBar& bar, QWidget* parent = nullptr);
  ~StatusBarView() override;
  void Sync();
  void Detach() { observer_id_ = 0; }
  QString PanelText(int panel) const;

 private:
  controls::StatusBar& bar_;
  int observer_id_ = 0;
  std::vector<QLabel*> labels_;
};

}  // namespace pelmora::frontend
