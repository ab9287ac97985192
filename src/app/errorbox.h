// How an error raised while an event is handled reaches the user: a stop box captioned with the
// application title, the error's message followed by a full stop. The program then goes on.
#pragma once

#include <QString>
#include <exception>
#include <functional>
#include <utility>

class QWidget;

namespace hoverkin {

// The application title: the caption of the program's message boxes. Until it is set, Qt's
// application display name (derived from the program's file name). It is kept apart from Qt's
// display name because Qt adds that to every window title on X11.
void SetApplicationTitle(const QString& title);
QString ApplicationTitle();

// Shows the box for `error` over `parent` and returns when the user has closed it.
void ShowErrorBox(QWidget* parent, const std::exception& error);

// Runs an event handler; an error it raises is shown with ShowErrorBox instead of leaving the
// event (exceptions must not unwind through Qt's event dispatch).
template <class Handler>
void RunEventHandler(QWidget* parent, Handler&& handler) {
  try {
    std::forward<Handler>(handler)();
  } catch (const std::exception& error) {
    ShowErrorBox(parent, error);
  }
}

// Tests replace the modal box with a hook that receives the caption and the text; an empty hook
// brings the box back. Returns the hook it replaces.
using ErrorBoxHook = std::function<void(const QString& caption, const QString& text)>;
ErrorBoxHook SetErrorBoxHook(ErrorBoxHook hook);

}  // namespace hoverkin
