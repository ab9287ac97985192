// The application title: the caption of the program's message boxes. Until it is set (the
// settings mode sets "ホバーキン"), Qt's application display name, which is the program's name.
// It is kept apart from Qt's display name because Qt adds that to every window title on X11.
#pragma once

#include <QString>

namespace hoverkin {

void SetApplicationTitle(const QString& title);
QString ApplicationTitle();

}  // namespace hoverkin
