/*
 * Binds each of the four look-up and master-data screen classes to the caption under which
 * RegisterScreen offers it; nothing else happens here.
 */
#include "LookupScreens.h"

#include "Tfr_BrowseJurnalTransaksi.h"
#include "Tfr_InfoRekKredit.h"
#include "Tfr_MasterHariLibur.h"
#include "Tfr_SettingParameterGlobal.h"

#include "shell/ScreenRegistry.h"

namespace tvx {

void RegisterLookupScreens()
{
    RegisterScreen<Tfr_InfoRekKredit>(QStringLiteral("Info Rekening Kredit"));
    RegisterScreen<Tfr_BrowseJurnalTransaksi>(QStringLiteral("Browse Transaksi Jurnal"));
    RegisterScreen<Tfr_SettingParameterGlobal>(QStringLiteral("Setting Parameter Global"));
    RegisterScreen<Tfr_MasterHariLibur>(QStringLiteral("Setting Hari Libur"));
}

} // namespace tvx
