/*
 * Installs the main window's updater step and the "Restore DB H-1" menu action; the action's
 * registration throws unless that caption is already a menu leaf.
 */
#include "MaintenanceActions.h"

#include "AutoUpdater.h"
#include "ScreenRegistry.h"
#include "TestDbRefresh.h"
#include "Tfr_TVXSupport.h"

namespace tvx {

void RegisterMaintenanceActions()
{
    // One updater per main window, made at its first tick.
    Tfr_TVXSupport::SetUpdaterStep([](Tfr_TVXSupport& window) {
        // Only a direct child of the window named "AutoUpdater" is reused; a new updater gets the
        // window as parent, so the window owns it.
        auto* updater = window.findChild<AutoUpdater*>(QStringLiteral("AutoUpdater"), Qt::FindDirectChildrenOnly);
        if (!updater)
            updater = new AutoUpdater(window.TimerUpdater, Tfr_TVXSupport::UpdateRequested, &window);
        updater->TimerUpdaterTimer();
    });
    RegisterMenuAction(QStringLiteral("Restore DB H-1"), [](Tfr_TVXSupport&) { RestoreDBHMinSatuOnClick(); });
}

} // namespace tvx
