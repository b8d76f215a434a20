// ToolbarView and StatusBarView: a window's toolbar bands and status panels on screen.
#include "frontend/qt/toolbar_view.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPixmap>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

#include "controls/text_util.h"
#include "frontend/qt/qt_text.h"

namespace pelmora::frontend {

namespace {

// The style's standard image of the first row with a word found in a tool's key (lower
// case); the order matters: "uncheck" before "check".
struct ToolImage {
  std::string_view words[2];
  QStyle::StandardPixmap pixmap;
};
constexpr ToolImage kToolImages[] = {
    {{"new", "add"}, QStyle::SP_FileIcon},
    {{"save"}, QStyle::SP_DialogSaveButton},
    {{"exit", "close"}, QStyle::SP_DialogCloseButton},
    {{"del"}, QStyle::SP_TrashIcon},
    {{"uncheck", "adcheck"}, QStyle::SP_DialogCancelButton},
    {{"check"}, QStyle::SP_DialogApplyButton},
    {{"first"}, QStyle::SP_MediaSkipBackward},
    {{"prev"}, QStyle::SP_MediaSeekBackward},
    {{"next"}, QStyle::SP_MediaSeekForward},
    {{"last"}, QStyle::SP_MediaSkipForward},
    {{"voucher", "view"}, QStyle::SP_FileDialogContentsView},
    {{"print", "preview"}, QStyle::SP_DriveFDIcon},
    {{"refresh"}, QStyle::SP_BrowserReload},
    {{"open", "edit"}, QStyle::SP_DirOpenIcon},
};

// An image for a tool, from the style's standard icons, chosen by the tool's key.
QIcon IconFor(std::string_view key) {
  const std::string k = controls::text::AsciiLower(key);
  QStyle::StandardPixmap pixmap = QStyle::SP_FileDialogDetailedView;
  for (const ToolImage& row : kToolImages) {
    if (std::any_of(std::begin(row.words), std::end(row.words), [&](std::string_view word) {
          return !word.empty() && k.find(word) != std::string::npos;
        })) {
      pixmap = row.pixmap;
      break;
    }
  }
  QStyle* style = QApplication::style();
  // Some standard images come only in a small size; scaled up, every tool of a band shows an
  // image of the same size, and the captions under them stay on one line.
  const QIcon base = style->standardIcon(pixmap);
  QIcon icon;
  for (const int size : {16, 22, 24, 32}) {
    QPixmap image = base.pixmap(size, size);
    if (image.isNull()) continue;
    if (image.width() < size && image.height() < size) {
      image = image.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    icon.addPixmap(image);
  }
  return icon.isNull() ? base : icon;
}

}  // namespace

ToolbarView::ToolbarView(controls::Toolbar& toolbar, QWidget* parent)
    : QWidget(parent), toolbar_(toolbar) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  observer_id_ = toolbar_.AddObserver([this](controls::Control&, std::string_view property) {
    if (property == controls::prop::kTools) Sync();
  });
  Sync();
}

ToolbarView::~ToolbarView() {
  if (observer_id_ != 0) toolbar_.RemoveObserver(observer_id_);
}

QAction* ToolbarView::ActionFor(std::string_view key) const {
  auto it = actions_.find(controls::text::AsciiLower(key));
  return it == actions_.end() ? nullptr : it->second;
}

int ToolbarView::BandsHeight() const { return Px(toolbar_.BandsHeightTwips()); }

void ToolbarView::Rebuild() {
  for (QToolBar* bar : bars_) delete bar;
  bars_.clear();
  for (auto& [key, action] : actions_) delete action;
  actions_.clear();
  for (const auto& tool : toolbar_.tools()) {
    auto* action = new QAction(this);
    const std::string key = tool->key();
    action->setIcon(IconFor(key));
    connect(action, &QAction::triggered, this, [this, key] {
      if (before_click) before_click();
      toolbar_.ClickTool(key);
    });
    actions_[controls::text::AsciiLower(key)] = action;
  }
  for (const auto& band : toolbar_.bands()) {
    auto* bar = new QToolBar(this);
    bar->setMovable(false);
    bar->setFloatable(false);
    for (const std::string& key : band->tool_keys()) {
      if (QAction* action = ActionFor(key)) bar->addAction(action);
    }
    layout()->addWidget(bar);
    bars_.push_back(bar);
  }
}

void ToolbarView::Sync() {
  std::string shape;
  for (const auto& band : toolbar_.bands()) {
    shape += band->name() + ":";
    for (const std::string& key : band->tool_keys()) shape += key + ",";
    shape += ";";
  }
  if (shape != shape_ || actions_.size() != toolbar_.tools().size()) {
    shape_ = shape;
    Rebuild();
  }
  for (const auto& tool : toolbar_.tools()) {
    QAction* action = ActionFor(tool->key());
    if (action == nullptr) continue;
    action->setText(Q(tool->caption()));
    action->setToolTip(Q(tool->tooltip().empty() ? tool->caption() : tool->tooltip()));
    action->setEnabled(tool->enabled());
    action->setVisible(tool->visible());
    action->setCheckable(tool->checked() || action->isCheckable());
    action->setChecked(tool->checked());
  }
  for (size_t i = 0; i < bars_.size() && i < toolbar_.bands().size(); ++i) {
    const controls::ToolBand& band = *toolbar_.bands()[i];
    QToolBar* bar = bars_[i];
    bar->setVisible(band.visible());
    const int size = band.ButtonSize();
    bar->setIconSize(QSize(size * 2 / 3, size * 2 / 3));
    bar->setToolButtonStyle(band.large_buttons() ? Qt::ToolButtonTextUnderIcon
                                                 : Qt::ToolButtonIconOnly);
    // The band's twips height holds the button image; a large button also needs its caption
    // under it, so the bar is as tall as its buttons ask when that is more.
    bar->layout()->invalidate();
    bar->setFixedHeight(std::max(Px(band.HeightTwips()) + (band.large_buttons() ? 14 : 6),
                                 bar->sizeHint().height()));
  }
  if (on_height_changed && sizeHint().height() != last_height_) {
    last_height_ = sizeHint().height();
    on_height_changed();
  }
}

StatusBarView::StatusBarView(controls::StatusBar& bar, QWidget* parent)
    : QWidget(parent), bar_(bar) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(2, 1, 2, 1);
  layout->setSpacing(2);
  observer_id_ = bar_.AddObserver([this](controls::Control&, std::string_view property) {
    if (property == controls::prop::kPanels) Sync();
  });
  Sync();
}

StatusBarView::~StatusBarView() {
  if (observer_id_ != 0) bar_.RemoveObserver(observer_id_);
}

QString StatusBarView::PanelText(int panel) const {
  if (panel < 1 || panel > static_cast<int>(labels_.size())) return {};
  return labels_[panel - 1]->text();
}

void StatusBarView::Sync() {
  auto* layout = static_cast<QHBoxLayout*>(this->layout());
  while (static_cast<int>(labels_.size()) < bar_.PanelCount()) {
    auto* label = new QLabel(this);
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Sunken);
    layout->addWidget(label);
    labels_.push_back(label);
  }
  while (static_cast<int>(labels_.size()) > bar_.PanelCount()) {
    delete labels_.back();
    labels_.pop_back();
  }
  for (int32_t panel = 1; panel <= bar_.PanelCount(); ++panel) {
    QLabel* label = labels_[panel - 1];
    label->setText(Q(bar_.PanelText(panel)));
    const int32_t width = bar_.PanelWidth(panel);
    if (width > 0) {
      label->setFixedWidth(Px(width));
      layout->setStretchFactor(label, 0);
    } else {
      label->setMinimumWidth(0);
      label->setMaximumWidth(QWIDGETSIZE_MAX);
      layout->setStretchFactor(label, 1);
    }
  }
}

}  // namespace pelmora::frontend
