#pragma once

#include <QString>

class QWidget;

namespace tvx {

// Saves an image of the window as a JPEG file of quality 70. False when the
// image could not be taken or written.
bool SaveWindowJpeg(QWidget* window, const QString& path);

} // namespace tvx
