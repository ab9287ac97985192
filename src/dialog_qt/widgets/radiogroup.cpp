#include "radiogroup.h"

#include <qdrawutil.h>

#include <QButtonGroup>
#include <QEvent>
#include <QPainter>
#include <QRadioButton>
#include <QStyle>
#include <algorithm>

namespace hoverkin {

TRadioGroup::TRadioGroup(const QString& caption, const QStringList& items, QWidget* parent)
    : QGroupBox(caption, parent), group_(new QButtonGroup(this)) {
  group_->setExclusive(true);
  for (int i = 0; i < items.size(); ++i) {
    auto* button = new QRadioButton(items[i], this);
    group_->addButton(button, i);
    buttons_.push_back(button);
  }
  // Only a choice by the user raises Click: SetItemIndex blocks the group's signals.
  connect(group_, &QButtonGroup::idToggled, this, [this](int, bool checked) {
    if (!checked) return;
    MoveTabStopToChoice();
    emit Click();
  });
  MoveTabStopToChoice();
  LayOutButtons();
}

// Qt leaves the tab stop on whichever item last had the focus (at first item 0), so Tab could land
// on an item that is not chosen, and Space there would choose it.
void TRadioGroup::MoveTabStopToChoice() {
  const int stop = std::max(ItemIndex(), 0);
  for (int i = 0; i < Count(); ++i) {
    const int policy = Button(i)->focusPolicy();
    Button(i)->setFocusPolicy(
        static_cast<Qt::FocusPolicy>(i == stop ? policy | Qt::TabFocus : policy & ~Qt::TabFocus));
  }
}

int TRadioGroup::ItemIndex() const {
  return group_->checkedId();
}

void TRadioGroup::SetItemIndex(int index) {
  index = std::clamp(index, -1, Count() - 1);
  const QSignalBlocker blocker(group_);
  if (index >= 0) {
    Button(index)->setChecked(true);
  } else if (QAbstractButton* checked = group_->checkedButton()) {
    // An exclusive group refuses to clear its last checked button.
    group_->setExclusive(false);
    checked->setChecked(false);
    group_->setExclusive(true);
  }
  MoveTabStopToChoice();
}

void TRadioGroup::resizeEvent(QResizeEvent* event) {
  QGroupBox::resizeEvent(event);
  LayOutButtons();
}

void TRadioGroup::changeEvent(QEvent* event) {
  QGroupBox::changeEvent(event);
  if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) LayOutButtons();
}

QRect TRadioGroup::TitleRect() const {
  const QFontMetrics metrics = fontMetrics();
  const int inset = metrics.height() / 2;
  return {inset, 0, metrics.horizontalAdvance(title()) + inset / 2, metrics.height()};
}

void TRadioGroup::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRect caption = TitleRect();
  // An etched frame like the classic group box; styles' own group frames leave room above them
  // for a caption of their own.
  painter.setClipRegion(QRegion(rect()) - caption);
  qDrawShadeRect(&painter, rect().adjusted(0, caption.height() / 2, 0, 0), palette(), true, 1);
  painter.setClipping(false);
  style()->drawItemText(&painter, caption, Qt::AlignCenter, palette(), isEnabled(), title(),
                        QPalette::WindowText);
}

// The items share the inside below the caption evenly, one row each.
void TRadioGroup::LayOutButtons() {
  if (buttons_.empty()) return;
  const QRect area = rect().adjusted(2, TitleRect().height(), -2, -2);
  const int row = area.height() / Count();
  const int indent = fontMetrics().height() / 2;
  for (int i = 0; i < Count(); ++i) {
    QRadioButton* button = Button(i);
    const int height = std::min(button->sizeHint().height(), std::max(row, 1));
    button->setGeometry(area.left() + indent, area.top() + i * row + (row - height) / 2,
                        std::max(area.width() - indent, 1), height);
  }
}

}  // namespace hoverkin
