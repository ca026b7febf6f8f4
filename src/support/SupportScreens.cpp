/*
 * Registers the support table screen under the menu caption "RFM Support Table".
 */
#include "SupportScreens.h"

#include "Tfr_SupportTable.h"

#include "ScreenRegistry.h"

namespace tvx {

void RegisterSupportScreens() { RegisterScreen<Tfr_SupportTable>(QStringLiteral("RFM Support Table")); }

} // namespace tvx
