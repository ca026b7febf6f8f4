#pragma once

namespace tvx {

// Registers the day-processing monitors under their menu captions: the
// daily and month-end process lists, the job queue and the EOD status.
void RegisterDayMonitorScreens();

} // namespace tvx
