#include "GuardedApplication.h"

#include "foundation/util/Notices.h"

#include <exception>

namespace tvx {

GuardedApplication::GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool GuardedApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        ShowNotice(NoticeWarning, QString::fromUtf8(e.what()));
    } catch (...) {
        ShowNotice(NoticeWarning, QStringLiteral("Terjadi kesalahan yang tidak dikenal...!"));
    }
    return false;
}

} // namespace tvx
