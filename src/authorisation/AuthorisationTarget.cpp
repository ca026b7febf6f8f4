#include "AuthorisationTarget.h"

#include "foundation/config/Session.h"
#include "foundation/db/BprLink.h"
#include "foundation/db/SqlExec.h"
#include "foundation/db/Tdm_bpr1.h"

namespace tvx {

AuthorisationTarget AuthorisationTarget::Core() { return AuthorisationTarget(nullptr); }

AuthorisationTarget AuthorisationTarget::Bpr(BprLink& link) { return AuthorisationTarget(&link); }

QString AuthorisationTarget::database() const { return m_link ? m_link->Database() : Var().CoreDatabase; }

Connection& AuthorisationTarget::connection() const
{
    // The core side follows the thread's core connection, so the inbox's
    // reads and the approver's review run on the inbox's own session.
    if (m_link)
        return m_link->MyConBPR;
    CreateDataModule();
    return CoreConnection();
}

QString AuthorisationTarget::getValue(const QString& sql) const
{
    return m_link ? GetValueBPR(*m_link, sql) : GetValueCore(sql);
}

bool AuthorisationTarget::execSql(const QString& sql, SqlOutcome* outcome) const
{
    return m_link ? ExecSQLBPR(*m_link, sql, outcome) : ExecSQLCore(sql, outcome);
}

} // namespace tvx
