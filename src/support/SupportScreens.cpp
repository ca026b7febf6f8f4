#include "SupportScreens.h"

#include "Tfr_RFMDetail.h"
#include "Tfr_SupportTable.h"

#include "shell/ScreenRegistry.h"

namespace tvx {

void RegisterSupportScreens()
{
    RegisterScreen<Tfr_SupportTable>(QStringLiteral("RFM Support Table"));
    RegisterScreen<Tfr_RFMDetail>(QStringLiteral("RFM Detail"));
}

} // namespace tvx
