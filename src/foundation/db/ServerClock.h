#pragma once

#include <QDateTime>

namespace tvx {

// The time the program writes and prints (a change's request time and
// reference, a certificate's printing time, a screenshot's name): the core
// server's clock in the installation's time zone, the clock that also gives
// the server-side times (NOW() of every session runs in that zone), so the
// times of one change agree whatever the PC's own clock says. When the
// server cannot be asked, the PC's clock moved into the installation's zone.
// The value is a wall-clock time of that zone (its time spec is local time).
QDateTime ServerNow();

// The PC's clock as a wall-clock time of the installation's zone.
QDateTime PcNowInInstallationZone();

} // namespace tvx
