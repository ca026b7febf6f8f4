#include "foundation/config/InstallSettings.h"
#include "foundation/util/Cipher.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

// Test programs without widgets run inside a QCoreApplication with the
// installation's default cipher pass phrase in force.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    tvx::SetCredentialPassPhrase(tvx::InstallDefault(QStringLiteral("CipherPassPhrase")));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
