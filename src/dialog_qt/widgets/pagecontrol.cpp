/*
 * Draws and runs a tabbed page control whose state is the page list, the active page and a layout
 * worked out from both. Pages enter and leave the list from their own constructor and destructor.
 * Clicks, arrow keys and the window's shortcuts lead to SetActivePage, which lays the tabs out
 * again, swaps the visible page and emits Change. LayOutTabs stores the rows and rectangles that
 * painting and hit testing then read, so it must run after whatever alters pages, selection, size,
 * font or style.
 */
#include "pagecontrol.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcut>
#include <QStyle>
#include <QStyleOptionTab>
#include <QStyleOptionTabWidgetFrame>
#include <algorithm>
#include <utility>

#include "formscale.h"

namespace hoverkin {

TTabSheet::TTabSheet(const QString& caption, TPageControl* owner)
    : QWidget(owner), caption_(caption), owner_(owner) {
  // The caption must be set by now, because AddPage measures it while laying out the tabs. `owner`
  // must not be null.
  owner->AddPage(this);
}

TTabSheet::~TTabSheet() {
  if (owner_) owner_->RemovePage(this);
}

// Ctrl+Tab, Ctrl+Shift+Tab, Ctrl+PgDn and Ctrl+PgUp step through the pages from any control of
// the window, as a property sheet does. They are shortcuts of the window, not keys of this
// control: a key press goes to the focused control and up through its parents only, so a button
// beside the pages would never pass it here, and the track bar would take Ctrl+PgUp itself.
TPageControl::TPageControl(QWidget* parent) : QWidget(parent) {
  // Takes the focus by Tab as well as by click, which the arrow keys in keyPressEvent depend on.
  setFocusPolicy(Qt::StrongFocus);
  const std::pair<QKeyCombination, int> steps[] = {{Qt::CTRL | Qt::Key_Tab, 1},
                                                   {Qt::CTRL | Qt::SHIFT | Qt::Key_Tab, -1},
                                                   {Qt::CTRL | Qt::Key_PageDown, 1},
                                                   {Qt::CTRL | Qt::Key_PageUp, -1}};
  for (const auto& [keys, step] : steps) {
    auto* shortcut = new QShortcut(QKeySequence(keys), this);
    shortcut->setContext(Qt::WindowShortcut);
    connect(shortcut, &QShortcut::activated, this, [this, step = step] { StepPage(step); });
  }
}

// The pages go with the control's children; they must not call back into it then.
TPageControl::~TPageControl() {
  for (TTabSheet* page : pages_) page->owner_ = nullptr;
}

int TPageControl::IndexOf(const TTabSheet* page) const {
  const auto it = std::find(pages_.begin(), pages_.end(), page);
  return it == pages_.end() ? -1 : static_cast<int>(it - pages_.begin());
}

void TPageControl::AddPage(TTabSheet* page) {
  pages_.push_back(page);
  // The first page becomes active without a Change signal; later ones start hidden, so one page
  // shows at a time.
  if (!active_) {
    active_ = page;
  } else {
    page->hide();
  }
  LayOutTabs();
}

void TPageControl::RemovePage(TTabSheet* page) {
  const int index = IndexOf(page);
  if (index < 0) return;
  pages_.erase(pages_.begin() + index);
  if (active_ == page) {
    // The page that moved into the gap takes over, or the new last one. Of three pages, removing
    // active page 0 selects the former page 1; removing active page 2 gives min(2, 1) = 1. Change
    // is not emitted here.
    active_ = pages_.empty() ? nullptr
                             : pages_[static_cast<std::size_t>(std::min(index, PageCount() - 1))];
    if (active_) active_->show();
  }
  LayOutTabs();
}

void TPageControl::SetActivePage(TTabSheet* page) {
  if (!page || page == active_ || IndexOf(page) < 0) return;
  TTabSheet* old = active_;
  // Must be read before the old page is hidden, since hiding it takes the focus away from the
  // controls inside. The focus then goes to the tabs instead of to some other control.
  const bool had_focus = old && old->isAncestorOf(QApplication::focusWidget());
  active_ = page;
  LayOutTabs();
  page->show();
  if (old) old->hide();
  if (had_focus) setFocus(Qt::OtherFocusReason);
  update();
  // Emitted last, so a handler already finds the new page active, laid out and shown.
  emit Change();
}

void TPageControl::StepPage(int step) {
  const int count = PageCount();
  if (count == 0) return;
  // In C++ the remainder of a negative number is not positive, hence the added count: from page 0
  // of 3 with step -1, -1 % 3 + 3 = 2, the last page.
  SetActivePage(Page(((IndexOf(active_) + step) % count + count) % count));
}

QRect TPageControl::TabRect(int index) const {
  // paintEvent asks with -1 when there is no page and gets an empty rectangle.
  if (index < 0 || index >= PageCount()) return {};
  return tab_rects_[static_cast<std::size_t>(index)];
}

int TPageControl::RowHeight() const {
  return fontMetrics().height() + FormScale(logicalDpiX())(8);
}

// Rows are filled left to right in page order; with more than one row each is stretched to the
// full width, and the rows turn round so that the selected tab's row comes last, next to the pages.
void TPageControl::LayOutTabs() {
  const FormScale scale(logicalDpiX());
  const QFontMetrics metrics = fontMetrics();
  const int padding = scale(6);
  const int margin = scale(2);
  const int room = std::max(width() - 2 * margin, 1);

  std::vector<int> natural;
  std::vector<std::vector<int>> rows;
  int used = 0;
  for (int i = 0; i < PageCount(); ++i) {
    natural.push_back(metrics.horizontalAdvance(Page(i)->Caption()) + 2 * padding);
    // With room for 100, tabs of 40 and 50 share a row, and one of 30 would make 120, so it opens
    // the next. A tab wider than the room gets a row to itself.
    if (rows.empty() || (used + natural.back() > room && !rows.back().empty())) {
      rows.emplace_back();
      used = 0;
    }
    rows.back().push_back(i);
    used += natural.back();
  }
  const int active = IndexOf(active_);
  const auto active_row = std::find_if(rows.begin(), rows.end(), [active](const auto& row) {
    return std::find(row.begin(), row.end(), active) != row.end();
  });
  // Rows A, B, C with the selected tab in B become C, A, B; their cyclic order is kept.
  if (active_row != rows.end()) std::rotate(rows.begin(), active_row + 1, rows.end());
  rows_ = rows;

  const int row_height = RowHeight();
  tab_rects_.assign(pages_.size(), QRect());
  for (std::size_t r = 0; r < rows_.size(); ++r) {
    const auto& row = rows_[r];
    int total = 0;
    for (int i : row) total += natural[static_cast<std::size_t>(i)];
    const int count = static_cast<int>(row.size());
    const int extra = rows_.size() > 1 ? std::max(room - total, 0) : 0;
    int x = margin;
    for (int k = 0; k < count; ++k) {
      const int i = row[static_cast<std::size_t>(k)];
      // The division's remainder goes to the leftmost tabs, one pixel each, so the row fills
      // exactly: 11 spare pixels over 3 tabs add 4, 4 and 3.
      const int w =
          natural[static_cast<std::size_t>(i)] + extra / count + (k < extra % count ? 1 : 0);
      tab_rects_[static_cast<std::size_t>(i)] =
          QRect(x, static_cast<int>(r) * row_height, w, row_height);
      x += w;
    }
  }

  tabs_height_ = static_cast<int>(rows_.size()) * row_height;
  const int tabs_height = tabs_height_;
  const int overlap = style()->pixelMetric(QStyle::PM_TabBarBaseOverlap, nullptr, this);
  // The frame starts `overlap` pixels up inside the last tab row, so the selected tab joins the
  // pane without a gap.
  frame_rect_ = QRect(0, tabs_height - overlap, width(), height() - tabs_height + overlap);
  const int border = scale(4);
  page_rect_ = QRect(border, tabs_height + border, std::max(width() - 2 * border, 0),
                     std::max(height() - tabs_height - 2 * border, 0));
  for (TTabSheet* page : pages_) page->setGeometry(page_rect_);
  update();
}

void TPageControl::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const int active = IndexOf(active_);

  QStyleOptionTabWidgetFrame frame;
  frame.initFrom(this);
  frame.rect = frame_rect_;
  frame.shape = QTabBar::RoundedNorth;
  frame.lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
  frame.selectedTabRect = TabRect(active);
  style()->drawPrimitive(QStyle::PE_FrameTabWidget, &frame, &painter, this);
  // Styles draw a selected tab reaching down into the pane, as a tab bar clips it at its edge.
  painter.setClipRect(QRect(0, 0, width(), tabs_height_));

  auto draw_tab = [&](int index, const std::vector<int>& row, int k) {
    QStyleOptionTab tab;
    tab.initFrom(this);
    // initFrom copies the whole control's focus state to each tab; only the selected one gets it
    // back below.
    tab.state &= ~QStyle::State_HasFocus;
    tab.rect = TabRect(index);
    tab.text = Page(index)->Caption();
    tab.shape = QTabBar::RoundedNorth;
    const int count = static_cast<int>(row.size());
    tab.position = count == 1       ? QStyleOptionTab::OnlyOneTab
                   : k == 0         ? QStyleOptionTab::Beginning
                   : k == count - 1 ? QStyleOptionTab::End
                                    : QStyleOptionTab::Middle;
    const auto at = std::find(row.begin(), row.end(), active);
    // -2 stands for a selection in another row. With -1 the first tab would match k - 1 and be
    // drawn as if its left neighbour were selected.
    const int selected_k = at == row.end() ? -2 : static_cast<int>(at - row.begin());
    tab.selectedPosition = selected_k == k - 1   ? QStyleOptionTab::PreviousIsSelected
                           : selected_k == k + 1 ? QStyleOptionTab::NextIsSelected
                                                 : QStyleOptionTab::NotAdjacent;
    if (index == active) {
      tab.state |= QStyle::State_Selected;
      if (hasFocus()) tab.state |= QStyle::State_HasFocus;
    } else {
      tab.state &= ~QStyle::State_Selected;
    }
    // The hover state also belongs to the whole control and would light up every tab at once.
    tab.state &= ~QStyle::State_MouseOver;
    style()->drawControl(QStyle::CE_TabBarTab, &tab, &painter, this);
  };
  for (const auto& row : rows_) {
    for (std::size_t k = 0; k < row.size(); ++k) {
      if (row[k] != active) draw_tab(row[k], row, static_cast<int>(k));
    }
  }
  // The selected tab is drawn after the others, so that it lies over its neighbours where a style
  // lets them overlap.
  for (const auto& row : rows_) {
    for (std::size_t k = 0; k < row.size(); ++k) {
      if (row[k] == active) draw_tab(row[k], row, static_cast<int>(k));
    }
  }
}

void TPageControl::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  for (int i = 0; i < PageCount(); ++i) {
    if (TabRect(i).contains(event->position().toPoint())) {
      SetActivePage(Page(i));
      // Also reached when the tab was selected already: the click then just moves the focus to the
      // tabs.
      setFocus(Qt::MouseFocusReason);
      return;
    }
  }
  QWidget::mousePressEvent(event);
}

// Left and right move between the tabs while the control has the focus.
void TPageControl::keyPressEvent(QKeyEvent* event) {
  const int count = PageCount();
  const int active = IndexOf(active_);
  int target = -1;
  // Keys that a control inside a page ignores come up to this one too; the focus test keeps them
  // from switching pages.
  if (count > 0 && hasFocus() && event->modifiers() == Qt::NoModifier) {
    if (event->key() == Qt::Key_Left) target = std::max(active - 1, 0);
    if (event->key() == Qt::Key_Right) target = std::min(active + 1, count - 1);
  }
  // At either end the target is the active page itself, so the key is used up without a change.
  // Only -1 passes it on.
  if (target < 0) return QWidget::keyPressEvent(event);
  SetActivePage(Page(target));
  event->accept();
}

void TPageControl::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  LayOutTabs();
}

void TPageControl::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // Both alter the text widths or style metrics that the stored rectangles were computed from.
  if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) LayOutTabs();
}

}  // namespace hoverkin
