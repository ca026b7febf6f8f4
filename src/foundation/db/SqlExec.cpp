#include "SqlExec.h"

#include "SqlText.h"
#include "Tdm_bpr1.h"

#include "config/Session.h"
#include "util/Dates.h"
#include "util/Files.h"
#include "util/Notices.h"
#include "util/PcFacts.h"
#include "util/SqlQuote.h"
#include "util/Text.h"

namespace tvx {
namespace {

Tdm_bpr1& dm() { return RequireDataModule(); }

QString logBinInsert(const QString& db, const QString& dateDb, const QString& sourceBin,
                     const QString& message, const QString& failedSql)
{
    return QStringLiteral("INSERT INTO ") + db + QStringLiteral(".`vasko_logbin` SET waktu=CONCAT(") + dateDb +
           QStringLiteral(".get_tgl(),\" \",") + dateDb + QStringLiteral(".get_jam()), source_bin=") +
           QuotedStr(MaskSecrets(sourceBin)) + QStringLiteral(", AppVer=") + QuotedStr(GetFileVersion()) +
           QStringLiteral(", error_msg=") + QuotedStr(MaskMessage(message, failedSql));
}

// Writes the vasko_logbin row. When that fails too, the second failure is
// noted in the error file instead of escaping (an exception must not cross
// the event loop of a screen).
void writeLogBin(Command& command, const QString& insert)
{
    const ExecResult r = command.execute(insert);
    if (!r.ok)
        AppendToFile(SqlErrorFile(), SqlErrorEntry(r.errorMessage, 0, insert));
}

bool execLogged(Command& command, const QString& sql, const QString& db, const QString& dateDb,
                bool withFileEntry)
{
    const QString tagged = TagSql(sql);
    const ExecResult r = command.execute(tagged);
    if (r.ok)
        return true;
    if (withFileEntry)
        AppendToFile(SqlErrorFile(), SqlErrorEntry(r.errorMessage, 0, tagged));
    if (!withFileEntry || IsOnline())
        writeLogBin(command, logBinInsert(db, dateDb, withFileEntry ? tagged : sql, r.errorMessage, sql));
    return false;
}

QString scriptText(const QStringList& lines)
{
    QString text;
    for (const QString& line : lines)
        text += line + QStringLiteral("\r\n");
    return text;
}

bool execScript(Connection& connection, Command& command, const QString& db, const QStringList& lines,
                QString caption)
{
    const QString script = scriptText(lines);
    if (IsBlank(script))
        return true;
    if (IsBlank(caption))
        caption = QStringLiteral("Proses Save");
    if (connection.inTransaction()) {
        try {
            connection.rollback();
        } catch (const DbError&) {
        }
    }
    bool result = true;
    bool retry = true;
    int n = 0;
    while (retry) {
        try {
            connection.startTransaction();
            result = true;
            command.setSql(script);
            const ExecResult r = command.execute();
            if (!r.ok)
                throw DbError(r.errorCode, r.errorMessage);
            Var().RowsAffected = r.rowsAffected;
            connection.commit();
            retry = false;
        } catch (const DbError& e) {
            AppendToFile(SqlErrorFile(), SqlErrorEntry(e.message(), n, script));
            try {
                connection.rollback();
            } catch (const DbError&) {
            }
            if (IsOnline())
                writeLogBin(command, logBinInsert(db, db, TagSql(script), e.message(), script));
            if (!ShowNotice(NoticeQuestion, caption + QStringLiteral(" Gagal...!, Coba lagi (Retry ") +
                                                QString::number(n) + QStringLiteral(") ?"))) {
                retry = false;
                result = false;
            }
            ++n;
        }
    }
    return result;
}

} // namespace

QString SqlErrorFile() { return Var().AppDir + QStringLiteral("MySQLError.sql"); }

QString SqlErrorEntry(const QString& message, int retry, const QString& sql)
{
    const QDateTime now = Now();
    return QStringLiteral("/* ") + Var().UserLogin + QStringLiteral(" :: ") + MaskMessage(message, sql) +
           LongDateId(now) + u' ' + now.toString(u"HH:mm:ss") + QStringLiteral(" :: Retry Time = ") +
           QString::number(retry) + QStringLiteral(" */") + QStringLiteral("\r\n") + MaskSecrets(sql);
}

bool ExecSQLCore(const QString& sql)
{
    if (!dm_bpr1())
        return false;
    const QString db = Var().CoreDatabase;
    return execLogged(CoreCommand(), sql, db, db, false);
}

bool ExecSQLBPR(const QString& sql)
{
    Tdm_bpr1* d = dm_bpr1();
    if (!d)
        return false;
    const QString db = Var().BprDatabase;
    return execLogged(d->MyCommandBPR, sql, db, db, true);
}

bool ExecSQLSurrounding(const QString& sql)
{
    Tdm_bpr1* d = dm_bpr1();
    if (!d)
        return false;
    return execLogged(d->MyCommandSurronding, sql, QStringLiteral("sync_cbs"), Var().BprDatabase, true);
}

bool ExecScriptCore(const QStringList& lines, const QString& caption)
{
    if (!dm_bpr1())
        return false;
    return execScript(CoreConnection(), CoreCommand(), Var().CoreDatabase, lines, caption);
}

bool ExecScriptBPR(const QStringList& lines, const QString& caption)
{
    Tdm_bpr1* d = dm_bpr1();
    if (!d)
        return false;
    return execScript(d->MyConBPR, d->MyCommandBPR, Var().BprDatabase, lines, caption);
}

bool WriteUserLog(const QString& formName, const QString& ket)
{
    const QString db = Var().CoreDatabase;
    return ExecSQLCore(QStringLiteral("insert into ") + db +
                       QStringLiteral(".user_log (user,kd_menu,waktu,ket,AppVer) values (") +
                       QuotedStr(Var().UserLogin) + u',' + QuotedStr(formName) + QStringLiteral(", NOW(),") +
                       (IsBlank(ket) ? QStringLiteral("null") : QuotedStr(ket)) + u',' +
                       QuotedStr(GetFileVersion()) + u')');
}

QString GetValueCore(const QString& sql) { return CoreConnection().scalar(TagSql(sql)); }
QString GetValueBPR(const QString& sql) { return dm().MyConBPR.scalar(TagSql(sql)); }
QString GetValueTesting(const QString& sql) { return dm().MyConTesting.scalar(TagSql(sql)); }
QString GetValueSurrounding(const QString& sql) { return dm().MyConSurrounding.scalar(TagSql(sql)); }

} // namespace tvx
