#include "DayProcessScreens.h"

#include "ScreenRegistry.h"
#include "Tfr_ProsesTutupHari.h"

namespace tvx {

void RegisterDayProcessScreens()
{
    RegisterScreen(QStringLiteral("Proses EOD"), [](QWidget* parent) -> TemplateForm* { return new Tfr_ProsesTutupHari(parent); });
}

} // namespace tvx
