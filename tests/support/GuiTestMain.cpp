#include "foundation/config/InstallSettings.h"
#include "foundation/config/Session.h"
#include "foundation/util/Cipher.h"
#include "foundation/util/Notices.h"
#include "widgets/GuardedApplication.h"
#include "widgets/ModalRunner.h"
#include "widgets/ScreenWaiter.h"

#include <QApplication>

#include <gtest/gtest.h>

// Widget test programs run inside the program's application object (offscreen under CTest)
// with the installation's default cipher pass phrase in force. Notices and
// modal dialogs are reset before the application goes, so no window outlives
// it.
int main(int argc, char** argv)
{
    tvx::GuardedApplication app(argc, argv);
    tvx::ApplyProcessFormats();
    tvx::SetCredentialPassPhrase(tvx::InstallDefault(QStringLiteral("CipherPassPhrase")));
    tvx::InstallScreenWaiter();
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    tvx::SetJobWaiter(nullptr);
    tvx::SetNotifier(nullptr);
    tvx::SetModalRunner(nullptr);
    return result;
}
