/*
 * Keeps the application's title in one function-local static that both functions read and replace.
 */
#include "ApplicationTitle.h"

namespace tvx {
namespace {

QString& title()
{
    static QString t = QStringLiteral("TVX Support :: Sistem Support BPR Varunesa");
    return t;
}

} // namespace

QString ApplicationTitle() { return title(); }
void SetApplicationTitle(const QString& t) { title() = t; }

} // namespace tvx
