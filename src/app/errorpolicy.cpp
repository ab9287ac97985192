/*
 * Reports errors at two levels: ShowHandlerError for those the program survives, ReportFatalError
 * for those that end it. Both write to stderr first, so the message is out even if no box can be
 * shown, and open a box only when a QApplication exists. Ending the program is left to the caller.
 */
#include "errorpolicy.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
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
  box.exec();
}

ErrorBoxHook& Hook() {
  static ErrorBoxHook hook;
  return hook;
}

}  // namespace

ErrorBoxHook SetErrorBoxHook(ErrorBoxHook hook) {
  return std::exchange(Hook(), std::move(hook));
}

// The casts are tried in order and the first match names the error; a type not listed,
// std::runtime_error for one, is reported as "Exception".
QString ErrorClassName(const std::exception& error) {
  if (dynamic_cast<const EConvertError*>(&error)) return QStringLiteral("EConvertError");
  if (dynamic_cast<const EIniFileError*>(&error)) return QStringLiteral("EIniFileError");
  if (dynamic_cast<const EInvalidGraphic*>(&error)) return QStringLiteral("EInvalidGraphic");
  if (dynamic_cast<const std::bad_alloc*>(&error)) return QStringLiteral("EOutOfMemory");
  return QStringLiteral("Exception");
}

void ShowHandlerError(const std::exception& error) {
  const QString message = QString::fromUtf8(error.what()) + QStringLiteral(".");
  WriteToStderr(ApplicationTitle() + QStringLiteral(": ") + message);
  // The hook takes the place of the box, not of the line on stderr, and is called even without a
  // QApplication.
  if (Hook()) {
    Hook()(ApplicationTitle(), message);
  } else if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
    RunBox(QMessageBox::Critical, ApplicationTitle(), message);
  }
}

void ReportFatalError(const std::exception& error) {
  // applicationFilePath needs an application object, so an error before there is one gets the
  // fixed name.
  const QString module = QCoreApplication::instance()
                             ? QFileInfo(QCoreApplication::applicationFilePath()).fileName()
                             : QStringLiteral("hoverkin");
  // The three texts go into one arg call, which fills all places at once; chained calls would
  // replace a "%2" inside an error's message.
  const QString text = QStringLiteral("Exception %1 in module %2.\n%3.")
                           .arg(ErrorClassName(error), module, QString::fromUtf8(error.what()));
  WriteToStderr(kLastResortCaption + QStringLiteral(": ") + text);
  if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
    RunBox(QMessageBox::Critical, kLastResortCaption, text);
  }
}

void ShowMessage(const QString& text) {
  RunBox(QMessageBox::NoIcon, ApplicationTitle(), text);
}

}  // namespace hoverkin
