#include "DayProcessScreens.h"

#include "Tfr_ProsesTutupHari.h"

#include "ScreenRegistry.h"

namespace tvx {

void RegisterDayProcessScreens() { RegisterScreen<Tfr_ProsesTutupHari>(QStringLiteral("Proses EOD")); }

} // namespace tvx
