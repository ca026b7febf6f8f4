#include "SqlExec.h"

#include "BprLink.h"
#include "SqlText.h"
#include "Tdm_bpr1.h"

#include "foundation/config/InstallSettings.h"
#include "foundation/config/Session.h"
#include "foundation/util/Dates.h"
#include "foundation/util/Files.h"
#include "foundation/util/Notices.h"
#include "foundation/util/PcFacts.h"
#include "foundation/util/SqlQuote.h"
#include "foundation/util/Text.h"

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
                bool withFileEntry, SqlOutcome* outcome = nullptr)
{
    const QString tagged = TagSql(sql);
    const ExecResult r = command.execute(tagged);
    if (outcome) {
        outcome->rowsAffected = r.ok ? r.rowsAffected : 0;
        outcome->error = r.ok ? QString() : MaskMessage(r.errorMessage, sql);
    }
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

ScriptResult execScript(Connection& connection, Command& command, const QString& db,
                        const QStringList& lines, QString caption, const ScriptExpectation& expected)
{
    ScriptResult result;
    const QString script = scriptText(lines);
    if (IsBlank(script)) {
        result.ok = true;
        return result;
    }
    if (IsBlank(caption))
        caption = QStringLiteral("Proses Save");
    if (connection.inTransaction()) {
        try {
            connection.rollback();
        } catch (const DbError&) {
        }
    }
    bool retry = true;
    int n = 0;
    while (retry) {
        try {
            connection.startTransaction();
            command.setSql(script);
            const ExecResult r = command.execute();
            if (!r.ok)
                throw DbError(r.errorCode, r.errorMessage);
            QString mismatch = ExpectationMismatch(expected, r.statementRows);
            // A statement that ended the one transaction (a COMMIT, or one
            // that commits implicitly) left what came before and after it
            // committed by the server; what is still open is rolled back and
            // the script is reported as failed, never offered again (a retry
            // would repeat the committed part).
            if (r.transactionEndedAt >= 0)
                mismatch = QStringLiteral("Statement ") + QString::number(r.transactionEndedAt + 1) +
                           QStringLiteral(" mengakhiri transaksi; sebagian perubahan mungkin sudah tersimpan");
            if (!mismatch.isEmpty()) {
                AppendToFile(SqlErrorFile(), SqlErrorEntry(mismatch, n, script));
                try {
                    connection.rollback();
                } catch (const DbError&) {
                }
                ShowNotice(NoticeWarning, caption + QStringLiteral(" Gagal...!\r\n") + mismatch);
                return result;
            }
            connection.commit();
            result.ok = true;
            result.rowsAffected = r.rowsAffected;
            result.statementRows = r.statementRows;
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
                                                QString::number(n) + QStringLiteral(") ?")))
                retry = false;
            ++n;
        }
    }
    return result;
}

} // namespace

QString ExpectationMismatch(const ScriptExpectation& expected, const QList<qint64>& actual)
{
    for (qsizetype i = 0; i < expected.rows.size(); ++i) {
        const qint64 got = actual.value(i, -1);
        if (got == expected.rows.at(i))
            continue;
        return QStringLiteral("Statement ") + QString::number(i + 1) + QStringLiteral(" mengubah ") +
               QString::number(got) + QStringLiteral(" baris, seharusnya ") +
               QString::number(expected.rows.at(i)) + QStringLiteral(":\r\n") +
               MaskSecrets(expected.statements.value(i));
    }
    return QString();
}

QString SqlErrorFile() { return Var().AppDir + QStringLiteral("MySQLError.sql"); }

QString SqlErrorEntry(const QString& message, int retry, const QString& sql)
{
    const QDateTime now = Now();
    return QStringLiteral("/* ") + Var().UserLogin + QStringLiteral(" :: ") + MaskMessage(message, sql) +
           LongDateId(now) + u' ' + now.toString(u"HH:mm:ss") + QStringLiteral(" :: Retry Time = ") +
           QString::number(retry) + QStringLiteral(" */") + QStringLiteral("\r\n") + MaskSecrets(sql);
}

bool ExecSQLCore(const QString& sql, SqlOutcome* outcome)
{
    if (!dm_bpr1())
        return false;
    const QString db = Var().CoreDatabase;
    return execLogged(CoreCommand(), sql, db, db, false, outcome);
}

bool ExecSQLBPR(BprLink& link, const QString& sql, SqlOutcome* outcome)
{
    const QString db = link.Database();
    return execLogged(link.MyCommandBPR, sql, db, db, true, outcome);
}

bool ExecSQLSurrounding(const QString& sql)
{
    Tdm_bpr1* d = dm_bpr1();
    if (!d)
        return false;
    // The ticket server's log row takes its date from the installation's
    // BPR database (no link needs to be open for that).
    const QString dateDb = InstallValue(Var().IniFileName, QStringLiteral("BprDatabase"));
    return execLogged(d->MyCommandSurrounding, sql, QStringLiteral("sync_cbs"), dateDb, true);
}

ScriptResult ExecScriptCore(const QStringList& lines, const QString& caption,
                            const ScriptExpectation& expected)
{
    if (!dm_bpr1())
        return {};
    return execScript(CoreConnection(), CoreCommand(), Var().CoreDatabase, lines, caption, expected);
}

ScriptResult ExecScriptBPR(BprLink& link, const QStringList& lines, const QString& caption,
                           const ScriptExpectation& expected)
{
    return execScript(link.MyConBPR, link.MyCommandBPR, link.Database(), lines, caption, expected);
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
QString GetValueBPR(BprLink& link, const QString& sql) { return link.MyConBPR.scalar(TagSql(sql)); }
QString GetValueTesting(const QString& sql) { return dm().MyConTesting.scalar(TagSql(sql)); }
QString GetValueSurrounding(const QString& sql) { return dm().MyConSurrounding.scalar(TagSql(sql)); }

} // namespace tvx
