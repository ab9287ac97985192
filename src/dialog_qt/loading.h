// TfrmLoad: the loading notice "意匠制作中", up while the saver gathers its icons.
//
// A borderless white window with a raised frame around its 209 x 91 client area, centred on the
// screen, with the label Label1. Its window class is the application's, never the saver's.
#pragma once

#include <QLabel>
#include <QWidget>

#include "noticepicture.h"

namespace hoverkin {

class TfrmLoad : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kClientWidth = kNoticeClientWidth;
  static constexpr int kClientHeight = kNoticeClientHeight;
  // The raised sizing frame around the client area, in pixels on each side.
  static constexpr int kFrameWidth = kNoticeFrameWidth;

  explicit TfrmLoad(QWidget* parent = nullptr);

  // Show then Update: centred on the screen, visible and painted before this returns. Handles no
  // input meanwhile.
  void ShowAndPaint();

  // Where the client area's (0, 0) lies in the window.
  QPoint ClientOrigin() const { return {kFrameWidth, kFrameWidth}; }

  QLabel* Label1;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace hoverkin
