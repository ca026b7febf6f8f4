#include "MonitorScreens.h"

#include "Tfr_MonitorEventMySQL.h"

#include "ScreenRegistry.h"

namespace tvx {

void RegisterMonitorScreens()
{
    RegisterScreen<Tfr_MonitorEventMySQL>(QStringLiteral("Status Event"));
}

} // namespace tvx
