/*
 * Keeps one title string, built on first use, which the setter and getter share through a local
 * accessor.
 */
#include "apptitle.h"

#include <QGuiApplication>

namespace hoverkin {

namespace {

QString& Title() {
  static QString title;
  return title;
}

}  // namespace

void SetApplicationTitle(const QString& title) {
  Title() = title;
}

QString ApplicationTitle() {
  return Title().isEmpty() ? QGuiApplication::applicationDisplayName() : Title();
}

}  // namespace hoverkin
