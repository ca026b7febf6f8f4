#include "AuthorisationTarget.h"

#include "config/Session.h"
#include "db/SqlExec.h"
#include "db/Tdm_bpr1.h"

namespace tvx {

AuthorisationTarget AuthorisationTarget::Core() { return AuthorisationTarget(false); }

AuthorisationTarget AuthorisationTarget::Bpr() { return AuthorisationTarget(true); }

QString AuthorisationTarget::database() const
{
    return m_bpr ? Var().BprDatabase : Var().CoreDatabase;
}

Connection& AuthorisationTarget::connection() const
{
    Tdm_bpr1& dm = CreateDataModule();
    return m_bpr ? dm.MyConBPR : dm.MyCon2;
}

QString AuthorisationTarget::getValue(const QString& sql) const
{
    return m_bpr ? GetValueBPR(sql) : GetValueCore(sql);
}

bool AuthorisationTarget::execSql(const QString& sql) const
{
    return m_bpr ? ExecSQLBPR(sql) : ExecSQLCore(sql);
}

} // namespace tvx
