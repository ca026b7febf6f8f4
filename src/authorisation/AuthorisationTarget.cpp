#include "AuthorisationTarget.h"

#include "config/Session.h"
#include "db/BprLink.h"
#include "db/SqlExec.h"
#include "db/Tdm_bpr1.h"

namespace tvx {

AuthorisationTarget AuthorisationTarget::Core() { return AuthorisationTarget(nullptr); }

AuthorisationTarget AuthorisationTarget::Bpr(BprLink& link) { return AuthorisationTarget(&link); }

QString AuthorisationTarget::database() const
{
    return m_link ? m_link->Database() : Var().CoreDatabase;
}

Connection& AuthorisationTarget::connection() const
{
    return m_link ? m_link->MyConBPR : CreateDataModule().MyCon2;
}

QString AuthorisationTarget::getValue(const QString& sql) const
{
    return m_link ? GetValueBPR(*m_link, sql) : GetValueCore(sql);
}

bool AuthorisationTarget::execSql(const QString& sql) const
{
    return m_link ? ExecSQLBPR(*m_link, sql) : ExecSQLCore(sql);
}

} // namespace tvx
