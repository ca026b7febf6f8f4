/*
 * Holds the one session record, built at the first Var() call, and pins the process locale to US
 * English.
 */
#include "Session.h"

#include "foundation/util/Dates.h"

#include <QLocale>

namespace tvx {

VaskosoftVAR::VaskosoftVAR()
    : SystemDate(ZeroDate(), QTime(0, 0))
{
}

VaskosoftVAR& Var()
{
    static VaskosoftVAR session;
    return session;
}

// Assigns a fresh record, so the reference Var() returns stays valid.
void ResetSession() { Var() = VaskosoftVAR(); }

void ApplyProcessFormats()
{
    QLocale locale(QLocale::English, QLocale::UnitedStates);
    locale.setNumberOptions(QLocale::DefaultNumberOptions);
    QLocale::setDefault(locale);
}

} // namespace tvx
