#pragma once

#include "DemoSession.h"
#include "ScriptedModalRunner.h"

#include <QStringList>

namespace tvx::test {

// A demo session with scripted modal dialogs; flg_otorisasi rows written
// during a test are removed afterwards.
class AuthorisationFixture : public DemoSession {
protected:
    void SetUp() override;
    void TearDown() override;

    QString maxRequestId() { return scalar("SELECT COALESCE(MAX(id),0) FROM flg_otorisasi"); }
    // Rows added since the test began, as "modul|user_id|otorisasi".
    QStringList newRequests();

    ModalGuard m_modal;
    QString m_firstId;
};

} // namespace tvx::test
