#pragma once

namespace tvx {

// Wires the program's self-maintenance into the main window: the
// auto-updater as the step of TimerUpdater and the test-database access
// refresh as the menu action "Restore DB H-1".
void RegisterMaintenanceActions();

} // namespace tvx
