/*
 * Shows an error as a modal box, or hands its caption and text to the hook when one is set. The
 * title and the hook live in function-local statics, created at first use.
 */
#include "errorbox.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <utility>

namespace hoverkin {
namespace {
ErrorBoxHook& Hook() {
  static ErrorBoxHook hook;
  return hook;
}
QString& Title() {
  static QString title;
  return title;
}
}  // namespace

void SetApplicationTitle(const QString& title) {
  Title() = title;
}

QString ApplicationTitle() {
  // Setting an empty title brings the display name back.
  return Title().isEmpty() ? QGuiApplication::applicationDisplayName() : Title();
}

void ShowErrorBox(QWidget* parent, const std::exception& error) {
  const QString caption = ApplicationTitle();
  const QString text = QString::fromUtf8(error.what()) + QLatin1Char('.');
  if (Hook()) {
    Hook()(caption, text);
    return;
  }
  QMessageBox::critical(parent, caption, text);
}

ErrorBoxHook SetErrorBoxHook(ErrorBoxHook hook) {
  return std::exchange(Hook(), std::move(hook));
}

}  // namespace hoverkin
