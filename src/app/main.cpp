#include "config/Session.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("TVXSupport"));
    QApplication::setApplicationDisplayName(
        QStringLiteral("TVX Support :: Sistem Support BPR Varunesa"));
    tvx::ApplyProcessFormats();
    return 0;
}
