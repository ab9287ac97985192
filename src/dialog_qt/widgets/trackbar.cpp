/*
 * Handles the plain vertical and page keys ahead of QSlider by turning them into slider actions;
 * other keys, and these with modifiers, go on to the base class.
 */
#include "trackbar.h"

#include <QKeyEvent>

namespace hoverkin {

TTrackBar::TTrackBar(QWidget* parent) : QSlider(Qt::Horizontal, parent) {}

void TTrackBar::keyPressEvent(QKeyEvent* event) {
  // Only plain keys (the keypad's included); the slider keeps what it does with modifiers.
  if ((event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
    SliderAction action = SliderNoAction;
    switch (event->key()) {
      case Qt::Key_Up:
        action = SliderSingleStepSub;
        break;
      case Qt::Key_Down:
        action = SliderSingleStepAdd;
        break;
      case Qt::Key_PageUp:
        action = SliderPageStepSub;
        break;
      case Qt::Key_PageDown:
        action = SliderPageStepAdd;
        break;
      default:
        break;
    }
    if (action != SliderNoAction) {
      // The slider keeps the value within its range: with single step 1, Up takes 5 to 4.
      triggerAction(action);
      event->accept();
      return;
    }
  }
  QSlider::keyPressEvent(event);
}

}  // namespace hoverkin
