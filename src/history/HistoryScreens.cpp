/*
 * Registers the change-history screen under its caption and installs the hook that records
 * approved support changes.
 */
#include "HistoryScreens.h"

#include "HistoryRecord.h"
#include "Tfr_RiwayatPerubahan.h"

#include "shell/ScreenRegistry.h"

namespace tvx {

void RegisterHistoryScreens()
{
    RegisterScreen<Tfr_RiwayatPerubahan>(QStringLiteral("Riwayat Perubahan"));
    InstallChangeHistoryHook();
}

} // namespace tvx
