#pragma once

#include <QString>

namespace tvx {

// The application's title ("TVX Support :: Sistem Support BPR Varunesa",
// later with " Ver." and the version); windows take their captions from it.
QString ApplicationTitle();
void SetApplicationTitle(const QString& title);

} // namespace tvx
