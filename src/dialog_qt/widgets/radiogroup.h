// TRadioGroup: a captioned frame of radio buttons in one column, item 0 at the top, where at most
// one item is chosen. The item index is -1 when none is. The caption sits on the frame's top line
// and the items share the rest evenly, so that three items fit in a frame three text lines high.
// The group is one stop of the tab order: Tab lands on the chosen item (item 0 when none is), the
// arrow keys move among the items and choose them.
#pragma once

#include <QGroupBox>
#include <QStringList>
#include <vector>

class QButtonGroup;
class QRadioButton;

namespace hoverkin {

class TRadioGroup : public QGroupBox {
  Q_OBJECT

 public:
  TRadioGroup(const QString& caption, const QStringList& items, QWidget* parent = nullptr);

  int Count() const { return static_cast<int>(buttons_.size()); }
  QRadioButton* Button(int index) const { return buttons_.at(static_cast<std::size_t>(index)); }

  // The chosen item, -1 for none.
  int ItemIndex() const;
  // Limits `index` to -1 .. Count() - 1, then chooses that item (-1 clears the choice). Does not
  // raise Click.
  void SetItemIndex(int index);

 signals:
  // The user chose an item other than the one chosen before.
  void Click();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void LayOutButtons();
  void MoveTabStopToChoice();
  QRect TitleRect() const;

  QButtonGroup* group_;
  std::vector<QRadioButton*> buttons_;
};

}  // namespace hoverkin
