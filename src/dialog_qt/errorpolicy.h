// How an error reaches the user. Two roads, as the program's conventions have them:
//  - raised in an event handler (a form's creation or show handler included) or while a message is
//    handled: a stop box captioned with the application title shows the message and a full stop,
//    and the program goes on;
//  - raised before the event loop runs, or by the frame routine itself: the last-resort box
//    "ｱﾌﾟﾘｹｰｼｮﾝ ｴﾗｰ", then the program ends with kFatalExitCode.
// Both also write the message to stderr, so a run without anyone watching leaves a trace.
#pragma once

#include <QString>
#include <exception>
#include <functional>
#include <utility>

#include "apptitle.h"

namespace hoverkin {

inline constexpr int kFatalExitCode = 1;

// The error's class name as the boxes show it ("EConvertError", "EIniFileError", ...).
QString ErrorClassName(const std::exception& error);

// The stop box of an error raised in an event handler; returns once the user has dismissed it.
void ShowHandlerError(const std::exception& error);

// Runs `handler`; an error it raises is shown by ShowHandlerError and goes no further. Returns
// false after such an error.
template <class Handler>
bool Guarded(Handler&& handler) {
  try {
    std::forward<Handler>(handler)();
    return true;
  } catch (const std::exception& error) {
    ShowHandlerError(error);
    return false;
  }
}

// The last-resort box of a fatal error (only stderr when no QApplication exists); returns once
// the user has dismissed it. The caller then ends the program with kFatalExitCode.
void ReportFatalError(const std::exception& error);

// Tests replace the modal stop box with a hook that receives the caption and the text; an empty
// hook brings the box back. Returns the hook it replaces.
using ErrorBoxHook = std::function<void(const QString& caption, const QString& text)>;
ErrorBoxHook SetErrorBoxHook(ErrorBoxHook hook);

// ShowMessage: a modal box with `text` and one OK button, captioned with the application title.
void ShowMessage(const QString& text);

}  // namespace hoverkin
