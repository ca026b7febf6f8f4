#include "authorisation/AuthorisedExecution.h"
#include "authorisation/RequestStore.h"
#include "authorisation/Tfr_OtorisasiCetak.h"
#include "support/ChangeComposition.h"
#include "support/SupportSaveRun.h"
#include "support/SupportSaveTexts.h"

#include "DemoSession.h"

#include "foundation/config/Session.h"
#include "foundation/db/Tdm_bpr1.h"
#include "foundation/util/SqlQuote.h"

#include <gtest/gtest.h>

#include <functional>

using namespace tvx;
using namespace tvx::test;

namespace {

const QString kTable = QStringLiteral("rwn_online.tvx_jalur");
const QString kRfm = QStringLiteral("RFM-JALUR-01");

ChangeField field(const char* name, FieldKind kind, const QVariant& oldValue, const QVariant& newValue)
{
    ChangeField f;
    f.name = QString::fromLatin1(name);
    f.kind = kind;
    f.oldValue = oldValue;
    f.newValue = newValue;
    return f;
}

// Table mode as the grid composes it: one row corrected, one inserted, one
// deleted.
Change tableChange()
{
    const QVariant none;
    SupportChangeSet set;
    set.postRow(kTable, "id", RowState::Editing,
                {field("id", FieldKind::Integer, 1, 1), field("nilai", FieldKind::Text, "satu", "SATU")});
    set.postRow(kTable, "id", RowState::Inserting,
                {field("id", FieldKind::Integer, none, 4), field("nilai", FieldKind::Text, none, "empat")});
    set.deleteRow(kTable, "id",
                  {field("id", FieldKind::Integer, 3, 3), field("nilai", FieldKind::Text, "tiga", "tiga")});
    Change c;
    c.table = kTable;
    c.actions = set.cAksi;
    c.auditTrail = set.cAuditTrail;
    c.script = set.cScriptSQL;
    c.expected.statements = set.statements;
    c.expected.rows = QList<qint64>(set.statements.size(), 1);
    c.images = set.images;
    return c;
}

// Query mode: the officer's own script; the dry run counts its rows.
Change queryChange()
{
    Change c;
    c.queryMode = true;
    c.actions = QStringLiteral("Update");
    c.script = QStringLiteral("UPDATE rwn_online.tvx_jalur SET nilai = CONCAT(nilai, '+') WHERE id <= 2;");
    c.auditTrail = c.script;
    return c;
}

class SupportRoad : public DemoSession {
protected:
    void SetUp() override
    {
        DemoSession::SetUp();
        loginAs(QStringLiteral("officer"));
        run("DROP TABLE IF EXISTS " + kTable);
        run("CREATE TABLE " + kTable + " (id INT PRIMARY KEY, nilai VARCHAR(20)) ENGINE=InnoDB");
        run("INSERT INTO " + kTable + " VALUES (1, 'satu'), (2, 'dua'), (3, 'tiga')");
        m_lastRequest = scalar("SELECT COALESCE(MAX(id), 0) FROM rwn_online.flg_otorisasi");
        m_lastLog = scalar("SELECT COALESCE(MAX(id), 0) FROM rwn_online.log_support");
        m_lastActivity = scalar("SELECT COALESCE(MAX(id), 0) FROM rwn_online.user_log");
    }
    void TearDown() override
    {
        run("DROP TABLE IF EXISTS " + kTable);
        run("DELETE FROM rwn_online.flg_otorisasi WHERE id > " + m_lastRequest);
        run("DELETE FROM rwn_online.log_support WHERE id > " + m_lastLog);
        run("DELETE FROM rwn_online.user_log WHERE id > " + m_lastActivity);
        DemoSession::TearDown();
    }

    QString rows() { return scalar("SELECT GROUP_CONCAT(id, '|', nilai ORDER BY id) FROM " + kTable); }
    QStringList newLogRows()
    {
        QStringList out;
        for (const auto& r : admin()
                                 .select("SELECT CONCAT_WS('|', aksi, tabel, no_rfm, otorisasi, userid), sql_excute "
                                         "FROM rwn_online.log_support WHERE id > " +
                                         m_lastLog + " ORDER BY id")
                                 .rows)
            out << r[0].toString() << r[1].toString();
        return out;
    }
    QStringList newActivities()
    {
        QStringList out;
        for (const auto& r : admin()
                                 .select("SELECT CONCAT(kd_menu, '|', ket) FROM rwn_online.user_log WHERE id > " +
                                         m_lastActivity + " ORDER BY id")
                                 .rows)
            out << r[0].toString();
        return out;
    }

    // The officer's steps up to the request row: prepared, the request
    // filed to kadivit (user 2) as "Kirim" files it.
    AuthorisedRequest fileRequest(Change& change)
    {
        change.rfmNumber = kRfm;
        change.rfmSubject = QStringLiteral("Jalur perubahan");
        EXPECT_TRUE(PrepareSupportChange(change, CoreConnection()))
            << m_notifier->texts(NoticeWarning).join(" || ").toStdString();
        AuthorisedRequest request = SupportApprovalRequest(change);
        QString error;
        change.requestId = FileApprovalRequest(request, change, QStringLiteral("2"), QStringLiteral("Mohon"), &error);
        EXPECT_FALSE(change.requestId.isEmpty()) << error.toStdString();
        return request;
    }
    // The approver's copy writes the decision on the request row; the
    // officer's copy reads it back as the request dialog's poll does.
    void approverDecides(Change& change, bool approve)
    {
        const RequestStore store(AuthorisationTarget::Core());
        EXPECT_EQ(approve ? store.approve(change.requestId) : store.reject(change.requestId, "Belum lengkap"),
                  DecisionWrite::Written);
        change.decision = store.poll(change.requestId, QStringLiteral("2"), kSupportModul);
        change.approverId = QStringLiteral("2");
    }

    QString m_lastRequest;
    QString m_lastLog;
    QString m_lastActivity;
};

struct RoadCase {
    const char* name;
    std::function<Change()> compose;
    QList<qint64> expectedRows; // as the approved object carries them
    qint64 rowsAffected;
    const char* rowsAfter;
};

class SupportRoadCases : public SupportRoad, public ::testing::WithParamInterface<RoadCase> {};

// Prepare, request row, decision, run: the change runs once as approved,
// with its log_support row naming the request, the approver and the hash,
// and the activity row carrying the audit trail.
TEST_P(SupportRoadCases, AnApprovedChangeRunsWithItsLogAndAudit)
{
    const RoadCase& c = GetParam();
    Change change = c.compose();
    const AuthorisedRequest request = fileRequest(change);
    EXPECT_TRUE(request.approvalOnly);
    EXPECT_EQ(change.route, ChangeRoute::Client); // the demo bank has no approval gate
    EXPECT_EQ(change.approvedChange.rows(), c.expectedRows);
    EXPECT_EQ(change.approvedChange.database, "rwn_online");

    const QString body = scalar("SELECT CONCAT(otorisasi, '|', user_id, '|', modul, '|', pesan) FROM "
                                "rwn_online.flg_otorisasi WHERE id=" +
                                change.requestId);
    EXPECT_TRUE(body.startsWith("0|2|SIMPAN_TRANSAKSI_SUPPORT|Transaksi=Support ")) << body.toStdString();
    EXPECT_TRUE(body.contains("\r\nScript Audit Trail SQL =" + QString(change.auditTrail).replace("=", "::") + "\r\n"));
    EXPECT_TRUE(body.contains("\r\nHash Perubahan=" + change.hash + "\r\nNama User=OFFICER\r\nAlasan=Mohon"));
    EXPECT_EQ(rows(), "1|satu,2|dua,3|tiga"); // nothing runs before the decision

    approverDecides(change, true);
    ASSERT_TRUE(change.approved());
    ASSERT_TRUE(ApprovalStands(AuthorisationTarget::Core(), change, change.requestId, QStringLiteral("kadivit")));
    const ScriptResult run = RunApprovedSupportChange(change, request.execution, nullptr);
    ASSERT_TRUE(run.ok) << m_notifier->texts(NoticeWarning).join(" || ").toStdString();

    EXPECT_TRUE(change.executed);
    EXPECT_EQ(change.rowsAffected, c.rowsAffected);
    EXPECT_EQ(rows(), c.rowsAfter);
    const QStringList log = newLogRows();
    ASSERT_EQ(log.size(), 2);
    EXPECT_EQ(log[0],
              change.actions + "|" + (change.queryMode ? QString() : kTable) + "|" + kRfm + "|2|" + Var().UserId);
    EXPECT_TRUE(log[1].startsWith("/* Ref=")) << log[1].toStdString();
    EXPECT_TRUE(log[1].contains(" Otorisasi=" + change.requestId + " Hash=" + change.hash + " */\r\n"));
    EXPECT_TRUE(log[1].endsWith(" */\r\n" + change.script));
    EXPECT_EQ(newActivities(), QStringList{"fr_SupportTable|" + SupportActivityLine(change, Var().SystemDate)});
    EXPECT_TRUE(newActivities().value(0).contains("keterangan=" + change.auditTrail + ", no_rfm = 'RFM-JALUR-01'"));
    // The script lines are the run's own: the session-wide list stays empty.
    EXPECT_EQ(change.scriptLines.value(0), "#officer\r\n ");
    EXPECT_EQ(change.scriptLines.value(1), change.script);
    EXPECT_TRUE(Var().ScriptList.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(TableAndQuery, SupportRoadCases,
                         ::testing::Values(RoadCase{"TableMode", tableChange, {1, 1, 1}, 3, "1|SATU,2|dua,4|empat"},
                                           RoadCase{"QueryMode", queryChange, {2}, 2, "1|satu+,2|dua+,3|tiga"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A row changed by someone else after the approval: its guarded statement
// finds no row, the whole script rolls back and no log_support row is
// written; the change keeps its script lines for another try.
TEST_F(SupportRoad, ARowChangedAfterTheApprovalStopsTheWholeChange)
{
    Change change = tableChange();
    const AuthorisedRequest request = fileRequest(change);
    approverDecides(change, true);
    run("UPDATE " + kTable + " SET nilai='lain' WHERE id=1");
    m_notifier->answerNext(false); // the retry question
    const ScriptResult result = RunApprovedSupportChange(change, request.execution, nullptr);
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(change.executed);
    EXPECT_EQ(rows(), "1|lain,2|dua,3|tiga");
    EXPECT_TRUE(newLogRows().isEmpty());
    EXPECT_EQ(change.scriptLines.value(1), change.script);
    EXPECT_TRUE(Var().ScriptList.isEmpty());
}

// An approval stands only when someone other than the requester decided it
// and the stored request names this change's hash; a rejection is read back
// as such.
TEST_F(SupportRoad, OnlyAnApprovalOfThisChangeByAnotherUserStands)
{
    Change change = tableChange();
    fileRequest(change);
    Change other = queryChange();
    fileRequest(other);
    approverDecides(other, true);
    ASSERT_TRUE(other.approved());

    struct Case {
        const char* name;
        const Change* change;
        QString approverName;
        QString refusal; // empty: the approval stands
    };
    const Case cases[] = {
        {"the approved change", &other, "kadivit", QString()},
        {"decided by the requester", &other, " OFFICER", kSelfApprovalRefused},
        {"another change on the same approval", &change, "kadivit", kApprovalWithoutHash},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const qsizetype shown = m_notifier->notices.size();
        EXPECT_EQ(ApprovalStands(AuthorisationTarget::Core(), *c.change, other.requestId, c.approverName),
                  c.refusal.isEmpty());
        if (c.refusal.isEmpty())
            EXPECT_EQ(m_notifier->notices.size(), shown);
        else
            EXPECT_EQ(m_notifier->notices.value(shown).text, c.refusal);
    }

    approverDecides(change, false);
    EXPECT_EQ(change.decision, Decision::Rejected);
    EXPECT_FALSE(change.approved());
}

} // namespace
