#pragma once

#include "DemoSession.h"

#include "dayprocess/EodHost.h"

#include <QDate>
#include <QStringList>

// Readable QString values in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace tvx::test {

// A demo session whose core database can be switched to a scratch one
// (the session's CoreDatabase and the core connection's default database).
class EodSession : public DemoSession {
protected:
    void SetUp() override;

    void useCore(const QString& database);
    // The last day of the journal of the session's core database.
    QDate lastJournalDay();

    NoticeHost m_host;
};

} // namespace tvx::test
