// TTrackBar: a horizontal track bar whose keys move it as the platform's track bar does: Left,
// Up and Page Up toward the minimum (the left end), Right, Down and Page Down toward the maximum,
// Home and End to the ends. (A plain slider moves up toward the maximum.)
#pragma once

#include <QSlider>

namespace hoverkin {

class TTrackBar : public QSlider {
  Q_OBJECT

 public:
  explicit TTrackBar(QWidget* parent = nullptr);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace hoverkin
