#pragma once

#include "DemoSession.h"
#include "ScriptedModalRunner.h"

namespace tvx::test {

// A demo session whose forms take their configuration file from the
// session's scratch folder, with every modal dialog scripted.
class ShellFixture : public DemoSession {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes a connection section of the scratch configuration file.
    void writeConnection(int n, const QString& name, const QString& host, const QString& port);
    QString iniValue(const QString& section, const QString& key);

    ModalGuard m_modal;
};

} // namespace tvx::test
