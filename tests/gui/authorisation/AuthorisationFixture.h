#pragma once

#include "ScreenFixture.h"

#include <QStringList>

namespace tvx::test {

// The shared screen fixture; flg_otorisasi rows written during a test are
// removed afterwards.
class AuthorisationFixture : public ScreenFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    QString maxRequestId() { return scalar("SELECT COALESCE(MAX(id),0) FROM flg_otorisasi"); }
    // Rows added since the test began, as "modul|user_id|otorisasi".
    QStringList newRequests();

    QString m_firstId;
};

} // namespace tvx::test
