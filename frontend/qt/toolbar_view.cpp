// ToolbarView and StatusBarView: a window's toolbar bands and status panels on screen.
#include "frontend/qt/toolbar_view.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>
#include <variant>

#include "controls/text_util.h"
#include "frontend/qt/qt_text.h"

namespace pelmora::frontend {

namespace {

// Images the style has none of, drawn: a printer, and a page under a magnifying glass.
enum class DrawnImage { kPrinter, kPreview };

// The image of the first row with a word found in a tool's key (lower case): one of the
// style's standard images, or a drawn one. The order matters: "preview" before "print",
// "prev" and "view", "uncheck" before "check".
struct ToolImage {
  // Two word slots. A row with one word leaves the second slot empty, and the lookup in IconFor
  // skips empty slots.
  std::string_view words[2];
  std::variant<QStyle::StandardPixmap, DrawnImage> image;
};
// Rows are tried top to bottom. A key "btnUncheck" lowers to "btnuncheck" and stops at the
// "uncheck" row before reaching "check"; "PrintPreview" stops at "preview" before "print".
const ToolImage kToolImages[] = {
    {{"preview"}, DrawnImage::kPreview},
    {{"print"}, DrawnImage::kPrinter},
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
    {{"refresh"}, QStyle::SP_BrowserReload},
    {{"open", "edit"}, QStyle::SP_DirOpenIcon},
};

// Draws on a transparent square of side `size`, with every coordinate a fraction of that side, so
// one picture serves each of IconFor's sizes. The outline is at least one pixel wide: s/16 gives 2
// at 32 pixels and 1 at 16.
QPixmap Drawn(DrawnImage image, int size) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  const qreal s = size;
  const QPen outline(QColor(60, 60, 60), std::max(1.0, s / 16));
  painter.setPen(outline);
  switch (image) {
    case DrawnImage::kPrinter:
      // Paper going in, the body, the printed sheet coming out.
      painter.setBrush(Qt::white);
      painter.drawRect(QRectF(0.28 * s, 0.06 * s, 0.44 * s, 0.36 * s));
      painter.setBrush(QColor(110, 120, 135));
      painter.drawRoundedRect(QRectF(0.06 * s, 0.36 * s, 0.88 * s, 0.38 * s), s / 12, s / 12);
      painter.setBrush(Qt::white);
      painter.drawRect(QRectF(0.24 * s, 0.6 * s, 0.52 * s, 0.34 * s));
      painter.drawLine(QPointF(0.32 * s, 0.72 * s), QPointF(0.68 * s, 0.72 * s));
      painter.drawLine(QPointF(0.32 * s, 0.83 * s), QPointF(0.6 * s, 0.83 * s));
      painter.setPen(Qt::NoPen);
      painter.setBrush(QColor(60, 190, 80));
      painter.drawEllipse(QPointF(0.82 * s, 0.47 * s), s / 16, s / 16);
      break;
    case DrawnImage::kPreview:
      // A page with lines of text, a magnifying glass over it.
      painter.setBrush(Qt::white);
      painter.drawRect(QRectF(0.1 * s, 0.06 * s, 0.56 * s, 0.8 * s));
      for (const qreal y : {0.22, 0.34, 0.46}) {
        painter.drawLine(QPointF(0.2 * s, y * s), QPointF(0.56 * s, y * s));
      }
      // The handle is drawn before the lens so the lens covers its inner end; its width is s/10,
      // e.g. 3.2 at 32 pixels.
      painter.setPen(QPen(QColor(40, 40, 40), std::max(1.5, s / 10), Qt::SolidLine, Qt::RoundCap));
      painter.drawLine(QPointF(0.74 * s, 0.74 * s), QPointF(0.93 * s, 0.93 * s));
      painter.setPen(QPen(QColor(40, 40, 40), std::max(1.0, s / 14)));
      // Alpha 200 of 255 leaves the page's lowest text line faintly visible where the lens
      // overlaps it.
      painter.setBrush(QColor(200, 225, 255, 200));
      painter.drawEllipse(QPointF(0.6 * s, 0.6 * s), 0.2 * s, 0.2 * s);
      break;
  }
  // The painter is ended here so it has stopped drawing on the pixmap before the pixmap is
  // returned.
  painter.end();
  return pixmap;
}

// An image for a tool, chosen by the tool's key.
QIcon IconFor(std::string_view key) {
  // A key matches when it contains any word of a row as a substring. The first matching row wins,
  // and a key that matches no row, e.g. "zoom", keeps the style's detailed-view image.
  const std::string k = controls::text::AsciiLower(key);
  std::variant<QStyle::StandardPixmap, DrawnImage> chosen = QStyle::SP_FileDialogDetailedView;
  for (const ToolImage& row : kToolImages) {
    if (std::any_of(std::begin(row.words), std::end(row.words), [&](std::string_view word) {
          return !word.empty() && k.find(word) != std::string::npos;
        })) {
      chosen = row.image;
      break;
    }
  }
  QIcon icon;
  if (const auto* drawn = std::get_if<DrawnImage>(&chosen)) {
    // Adding a pixmap at each of four sizes lets QIcon pick the closest one for the bar's icon
    // size.
    for (const int size : {16, 22, 24, 32}) icon.addPixmap(Drawn(*drawn, size));
    return icon;
  }
  QStyle* style = QApplication::style();
  // Some standard images come only in a small size; scaled up, every tool of a band shows an
  // image of the same size, and the captions under them stay on one line.
  const QIcon base = style->standardIcon(std::get<QStyle::StandardPixmap>(chosen));
  for (const int size : {16, 22, 24, 32}) {
    QPixmap image = base.pixmap(size, size);
    // A size the style cannot supply is skipped. If no size comes back, the icon stays null and
    // the style's own icon is returned unchanged.
    if (image.isNull()) continue;
    // Only an image smaller on both sides is scaled up: a 16x16 image asked for at 32 becomes
    // 32x32.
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
  // The view rebuilds only on the kTools property. The first Sync below shows the tools the
  // toolbar already holds.
  observer_id_ = toolbar_.AddObserver([this](controls::Control&, std::string_view property) {
    if (property == controls::prop::kTools) Sync();
  });
  Sync();
}

ToolbarView::~ToolbarView() {
  if (observer_id_ != 0) toolbar_.RemoveObserver(observer_id_);
}

// Actions are stored under lower-cased keys, so "Save" and "save" find the same action.
QAction* ToolbarView::ActionFor(std::string_view key) const {
  auto it = actions_.find(controls::text::AsciiLower(key));
  return it == actions_.end() ? nullptr : it->second;
}

int ToolbarView::BandsHeight() const { return Px(toolbar_.BandsHeightTwips()); }

// Deletes every bar and action and makes them anew. First it creates one action per tool, then one
// QToolBar per band holding its tools' actions in band order; a band key naming no tool is
// skipped. Captions and states are left to Sync.
void ToolbarView::Rebuild() {
  for (QToolBar* bar : bars_) delete bar;
  bars_.clear();
  for (auto& [key, action] : actions_) delete action;
  actions_.clear();
  for (const auto& tool : toolbar_.tools()) {
    auto* action = new QAction(this);
    const std::string key = tool->key();
    action->setIcon(IconFor(key));
    // The key is captured by value so the slot keeps it after the loop. before_click, when set,
    // runs before the toolbar is told of the click.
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
  // Describes the bands and their tool keys in order; a band "Main" with new and save gives
  // "Main:new,save,;". Any change of names, membership or order, or a tool count different from
  // the action count, forces a Rebuild.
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
    // Once checkable, an action stays checkable after its tool is unchecked, so it can still show
    // the unchecked state; a tool never checked stays a plain button.
    action->setCheckable(tool->checked() || action->isCheckable());
    action->setChecked(tool->checked());
  }
  // Bars match bands by position, because Rebuild made one bar per band in the same order.
  for (size_t i = 0; i < bars_.size() && i < toolbar_.bands().size(); ++i) {
    const controls::ToolBand& band = *toolbar_.bands()[i];
    QToolBar* bar = bars_[i];
    bar->setVisible(band.visible());
    const int size = band.ButtonSize();
    // The icon takes two thirds of the button size; a 24-pixel button gets a 16-pixel icon.
    bar->setIconSize(QSize(size * 2 / 3, size * 2 / 3));
    bar->setToolButtonStyle(band.large_buttons() ? Qt::ToolButtonTextUnderIcon
                                                 : Qt::ToolButtonIconOnly);
    // The band's twips height holds the button image; a large button also needs its caption
    // under it, so the bar is as tall as its buttons ask when that is more.
    bar->layout()->invalidate();
    // A band of 360 twips with large buttons gets 24 + 14 = 38 pixels, or the bar's size hint if
    // that is taller.
    bar->setFixedHeight(std::max(Px(band.HeightTwips()) + (band.large_buttons() ? 14 : 6),
                                 bar->sizeHint().height()));
  }
  // last_height_ makes the callback fire only when the hint actually changes.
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
  // Panels count from 1; a number out of range gives an empty string.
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
  // Surplus labels are deleted from the end, which also takes them out of the layout.
  while (static_cast<int>(labels_.size()) > bar_.PanelCount()) {
    delete labels_.back();
    labels_.pop_back();
  }
  for (int32_t panel = 1; panel <= bar_.PanelCount(); ++panel) {
    QLabel* label = labels_[panel - 1];
    label->setText(Q(bar_.PanelText(panel)));
    const int32_t width = bar_.PanelWidth(panel);
    // A positive width in twips fixes the label, e.g. 1500 twips to 100 pixels with no stretch.
    // Otherwise the bounds a previous setFixedWidth left are cleared, and stretch 1 lets such
    // panels share the remaining room.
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
