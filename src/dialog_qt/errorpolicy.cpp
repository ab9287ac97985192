/*
 * Turns a caught exception into a line on stderr and, where a QApplication exists, a modal box.
 * Both error routes write to stderr first, so the text is out before the box blocks in its own
 * event loop. The handler route can be diverted to a hook held in one static slot; the fatal route
 * does not consult that hook.
 */
#include "errorpolicy.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <cstdio>
#include <new>

#include "errors.h"

namespace hoverkin {

namespace {

const QString kLastResortCaption = QString::fromUtf8("ｱﾌﾟﾘｹｰｼｮﾝ ｴﾗｰ");

void WriteToStderr(const QString& text) {
  std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
  std::fflush(stderr);
}

// A box above everything the program shows, the full-screen saver window included.
void RunBox(QMessageBox::Icon icon, const QString& caption, const QString& text) {
  QMessageBox box(icon, caption, text, QMessageBox::Ok);
  box.setWindowFlag(Qt::WindowStaysOnTopHint);
  // The box takes the keyboard once it is up, and gives it back to the window that had it, also
  // where no window manager does either.
  const QPointer<QWidget> previous = QApplication::activeWindow();
  // Queued because the box is not shown until exec() below: the timer fires inside that loop, and
  // with the box as its context the call is dropped if the box goes first.
  QTimer::singleShot(0, &box, [&box] { box.activateWindow(); });
  box.exec();
  // The QPointer turns null if that window was destroyed while the box's loop ran.
  if (previous && previous->isVisible()) previous->activateWindow();
}

ErrorBoxHook& Hook() {
  static ErrorBoxHook hook;
  return hook;
}

// The error's reason underneath, " (...)", where it has one: for stderr, never for a box.
QString ReasonSuffix(const std::exception& error) {
  const auto* own = dynamic_cast<const Exception*>(&error);
  if (!own || own->Reason().empty()) return {};
  return QStringLiteral(" (") + QString::fromLocal8Bit(own->Reason()) + QStringLiteral(")");
}

}  // namespace

ErrorBoxHook SetErrorBoxHook(ErrorBoxHook hook) {
  return std::exchange(Hook(), std::move(hook));
}

QString ErrorClassName(const std::exception& error) {
  // The casts match derived classes too; an unlisted type, say std::runtime_error, shows as
  // "Exception".
  if (dynamic_cast<const EConvertError*>(&error)) return QStringLiteral("EConvertError");
  if (dynamic_cast<const EIniFileError*>(&error)) return QStringLiteral("EIniFileError");
  if (dynamic_cast<const EInvalidGraphic*>(&error)) return QStringLiteral("EInvalidGraphic");
  if (dynamic_cast<const std::bad_alloc*>(&error)) return QStringLiteral("EOutOfMemory");
  return QStringLiteral("Exception");
}

void ShowHandlerError(const std::exception& error) {
  const QString message = QString::fromUtf8(error.what()) + QStringLiteral(".");
  WriteToStderr(ApplicationTitle() + QStringLiteral(": ") + message + ReasonSuffix(error));
  if (Hook()) {
    Hook()(ApplicationTitle(), message);
  } else if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
    RunBox(QMessageBox::Critical, ApplicationTitle(), message);
  }
}

void ReportFatalError(const std::exception& error) {
  // applicationFilePath() needs an application object, hence the fixed name without one.
  const QString module = QCoreApplication::instance()
                             ? QFileInfo(QCoreApplication::applicationFilePath()).fileName()
                             : QStringLiteral("hoverkin");
  // The three-argument arg() fills all places in one pass, so a "%1" inside the error's own
  // message stays as it is.
  const QString text = QStringLiteral("Exception %1 in module %2.\n%3.")
                           .arg(ErrorClassName(error), module, QString::fromUtf8(error.what()));
  WriteToStderr(kLastResortCaption + QStringLiteral(": ") + text + ReasonSuffix(error));
  if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
    RunBox(QMessageBox::Critical, kLastResortCaption, text);
  }
}

void ShowMessage(const QString& text) {
  RunBox(QMessageBox::NoIcon, ApplicationTitle(), text);
}

}  // namespace hoverkin
