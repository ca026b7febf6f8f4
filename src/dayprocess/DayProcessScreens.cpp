#include "DayProcessScreens.h"

#include "Tfr_JobToDo.h"
#include "Tfr_ProsesSystemHarian.h"
#include "Tfr_ProsesTutupHari.h"
#include "Tfr_StatusEOD.h"

#include "shell/ScreenRegistry.h"

#include <QCheckBox>

namespace tvx {

void RegisterDayProcessScreens()
{
    RegisterScreen<Tfr_ProsesTutupHari>(QStringLiteral("Proses EOD"));
    RegisterScreen<Tfr_ProsesSystemHarian>(QStringLiteral("Proses System Harian"));
    // The same screen for the month-end processes: its flag is on before it
    // is shown, and it carries its own caption.
    RegisterScreen(QStringLiteral("Proses System EOM"), [](QWidget* parent) -> TemplateForm* {
        auto* form = new Tfr_ProsesSystemHarian(parent);
        form->flg_eom->setChecked(true);
        form->setWindowTitle(QStringLiteral("Proses System EOM"));
        return form;
    });
    RegisterScreen<Tfr_JobToDo>(QStringLiteral("Status Job Todo"));
    RegisterScreen<Tfr_StatusEOD>(QStringLiteral("Status EOD"));
}

} // namespace tvx
