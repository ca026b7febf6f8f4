#include "authorisation/ApprovalGate.h"
#include "authorisation/AuthorisedExecution.h"
#include "authorisation/ChangeReview.h"
#include "authorisation/RequestStore.h"
#include "history/ChangeUndo.h"
#include "history/HistoryRecord.h"
#include "history/HistoryStore.h"
#include "support/SupportSaveRun.h"
#include "support/SupportSaveTexts.h"

#include "GateTestSupport.h"
#include "RecordingNotifier.h"
#include "TestDb.h"

#include "foundation/config/Session.h"
#include "foundation/db/ApprovedScript.h"
#include "foundation/db/ScriptChecks.h"
#include "foundation/db/Tdm_bpr1.h"
#include "foundation/util/ChangeHash.h"
#include "foundation/util/Hmac.h"
#include "foundation/util/SqlQuote.h"

#include <gtest/gtest.h>

using namespace tvx;
using namespace tvx::test;

namespace {

const QString kGateDb = QStringLiteral("gate_prog"); // the installation with the gate
const QString kTwinDb = QStringLiteral("gate_twin"); // the same installation without it

// The program's own session on an installation: the data module's core
// connection opened with the given account, the officer logged in.
class ApprovalGateTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_dir = test::ScratchDir(QStringLiteral("ApprovalGate"));
        QString out;
        ASSERT_TRUE(InstallGate(kGateDb, s_dir + QStringLiteral("accounts"),
                                "prog_off 3 " + kOfficerPassword + "\nprog_kadiv 2 " + kApproverPassword + "\n", &out))
            << out.toStdString();
        ASSERT_TRUE(RunBash({SourcePath("tests/db/gate/make-gate-db.sh"), kTwinDb}, &out)) << out.toStdString();
    }

    static void TearDownTestSuite()
    {
        RemoveGate(kGateDb, s_dir + QStringLiteral("accounts"));
        test::OpenServer()->execute("DROP DATABASE IF EXISTS " + kTwinDb);
    }

    void SetUp() override
    {
        ResetSession();
        VaskosoftVAR& v = Var();
        v.AppDir = s_dir;
        v.IniFileName = s_dir + QStringLiteral("TVXSupport.ini");
        v.UserLogin = QStringLiteral("officer");
        v.UserId = QStringLiteral("3");
        v.SystemDate = QDateTime(QDate(2026, 12, 11), QTime(0, 0));
        m_admin = test::OpenServer();
        openCore(Account("prog_off", kOfficerPassword, kGateDb), kGateDb);
    }

    void TearDown() override
    {
        FreeDataModule();
        m_admin.reset();
        ResetSession();
    }

    void openCore(const ConnectionSettings& settings, const QString& database)
    {
        Var().CoreDatabase = database;
        Var().OtorisasiDatabase = database;
        Tdm_bpr1& dm = CreateDataModule();
        dm.MyCon2.close();
        dm.MyCon2.open(settings);
    }
    void asApprover()
    {
        openCore(Account("prog_kadiv", kApproverPassword, kGateDb), kGateDb);
        Var().UserLogin = QStringLiteral("kadivit");
        Var().UserId = QStringLiteral("2");
    }
    void asOfficer()
    {
        openCore(Account("prog_off", kOfficerPassword, kGateDb), kGateDb);
        Var().UserLogin = QStringLiteral("officer");
        Var().UserId = QStringLiteral("3");
    }

    void run(const QString& sql)
    {
        const ExecResult r = m_admin->execute(sql);
        ASSERT_TRUE(r.ok) << r.errorMessage.toStdString() << "\n" << sql.toStdString();
    }
    QString scalar(const QString& sql) { return m_admin->scalar(sql); }

    // The officer's change as the program prepares it on the gate's database.
    GateChange changeOf(const QString& script, const QList<qint64>& rows = {})
    {
        GateChange change;
        change.change = ApprovedChangeOn(CoreConnection(), script, rows);
        change.hash = ChangeHash(change.change);
        change.actions = QStringLiteral("Update");
        change.rfm = QStringLiteral("RFM-GATE-P");
        return change;
    }
    // A pending request of the officer addressed to user 2, filed through
    // the gate; its body in body.
    QString sendRequest(const GateChange& change, QString* body = nullptr)
    {
        QString error;
        const QString pesan = GateRequestBody(change);
        const QString id = FileGateRequest(AuthorisationTarget::Core(), change, QStringLiteral("2"), pesan,
                                           QStringLiteral("Support Query"), Var().SystemDate, &error);
        EXPECT_FALSE(id.isEmpty()) << error.toStdString();
        if (body)
            *body = pesan;
        return id;
    }

    static QString s_dir;
    test::NotifierGuard m_notifier;
    std::unique_ptr<Connection> m_admin;
};

QString ApprovalGateTest::s_dir;

TEST_F(ApprovalGateTest, TheGateHoldsTheStatementsTheProgramHashes)
{
    // Quotes holding ";", comments between statements, characters outside
    // the Basic Multilingual Plane: the statements and the hash survive all.
    const GateChange change =
        changeOf(QStringLiteral("UPDATE parameter SET value='Zoë; “kutip” 漢字 😀' WHERE id='GATEH_1'; -- catatan\n"
                                "/* blok */ UPDATE parameter SET value = 'a\\'b' WHERE id = 'GATEH_2';\r\n"),
                 {1, 1});
    ASSERT_EQ(change.change.statements.size(), 2);
    EXPECT_EQ(change.change.statements[1].text,
              QStringLiteral("UPDATE parameter SET value = 'a\\'b' WHERE id = 'GATEH_2'"));
    const QString id = sendRequest(change);

    // The gate accepted the filing, so its own hash agreed; it holds the
    // statements as sent, on the server as it names itself.
    EXPECT_EQ(scalar("SELECT " + kGateDb + ".tvx_gate_hash(" + id + ")"), change.hash);
    EXPECT_EQ(scalar("SELECT GROUP_CONCAT(stmt ORDER BY seq SEPARATOR '|') FROM " + kGateDb +
                     ".tvx_gate_statement WHERE request_id=" + id),
              change.change.texts().join(u'|'));
    EXPECT_EQ(change.change.server, scalar("SELECT CONCAT(@@hostname, ':', @@port)"));
    EXPECT_EQ(
        scalar("SELECT CONCAT_WS('|', user_id, modul, otorisasi) FROM " + kGateDb + ".flg_otorisasi WHERE id=" + id),
        QStringLiteral("2|SIMPAN_TRANSAKSI_SUPPORT|0"));
}

// The approver's copy shows what the gate will run and approves exactly
// that; a change of the stored statements after filing leaves nothing to
// approve.
TEST_F(ApprovalGateTest, TheApproversCopyApprovesWhatTheGateHolds)
{
    QString body;
    const GateChange change = changeOf(QStringLiteral("UPDATE parameter SET value='d' WHERE id='GATED_A';"), {1});
    const QString id = sendRequest(change, &body);
    QString otherBody;
    const GateChange other = changeOf(QStringLiteral("UPDATE parameter SET value='e' WHERE id='GATED_B';"), {1});
    const QString tampered = sendRequest(other, &otherBody);
    run("UPDATE " + kGateDb +
        ".tvx_gate_statement SET stmt=REPLACE(stmt, 'GATED_B', 'GATED_A') WHERE request_id=" + tampered);

    asApprover();
    const AuthorisationTarget core = AuthorisationTarget::Core();
    const RequestStore store(core);
    EXPECT_TRUE(store.passwordMatches("2", "kadivit", "kadivit123"));
    EXPECT_FALSE(store.passwordMatches("2", "kadivit", "officer123"));
    const ChangeReview review = ReviewRequestChange(core, id, body);
    EXPECT_TRUE(review.fromGate);
    EXPECT_TRUE(review.approvable()) << review.problem.toStdString();
    EXPECT_EQ(review.change, change.change);
    EXPECT_EQ(review.hash, change.hash);

    const ChangeReview bad = ReviewRequestChange(core, tampered, otherBody);
    EXPECT_EQ(bad.problem, QStringLiteral("statement di gate tidak sesuai dengan hash permintaan gate"));
    EXPECT_EQ(bad.change.statements.value(0).text, QStringLiteral("UPDATE parameter SET value='e' WHERE id='GATED_A'"));
    // Even the hash the approver's copy was shown earlier does not approve it.
    EXPECT_EQ(store.approve(tampered, other.hash), DecisionWrite::Failed);
    // A body whose statements or hash were written past the gate.
    EXPECT_EQ(ReviewRequestChange(core, id, otherBody).problem,
              QStringLiteral("hash pada isi permintaan berbeda dengan statement di gate"));

    EXPECT_EQ(store.approve(id, review.hash), DecisionWrite::Written);
    EXPECT_EQ(scalar("SELECT CONCAT(d.decision, '|', d.decider, '|', d.decider_db_user, '|', d.change_hash, '|', "
                     "f.otorisasi) FROM " +
                     kGateDb + ".tvx_gate_decision d JOIN " + kGateDb +
                     ".flg_otorisasi f ON f.id = d.request_id WHERE d.request_id=" + id),
              "1|2|prog_kadiv|" + change.hash + "|1");
    // Written once: a second decision is refused by the gate and shown.
    const qsizetype shown = m_notifier->notices.size();
    EXPECT_EQ(store.reject(id, QStringLiteral("terlambat")), DecisionWrite::Failed);
    ASSERT_EQ(m_notifier->notices.size(), shown + 1);
    EXPECT_TRUE(m_notifier->notices.last().text.contains(QStringLiteral("tidak menunggu keputusan")));
}

// What runs through the gate is what runs on the ordinary path of a twin
// installation; the gate also records it, sealed with its key.
TEST_F(ApprovalGateTest, AnApprovedChangeThroughTheGateMatchesTheClientPath)
{
    for (const QString& db : {kGateDb, kTwinDb})
        run("INSERT INTO " + db + ".parameter (id, value) VALUES ('GATEP_A', 'a'), ('GATEP_B', 'b')");

    Change save;
    save.queryMode = true;
    save.rfmNumber = QStringLiteral("RFM-GATE-P");
    save.rfmSubject = QStringLiteral("Ubah parameter");
    save.actions = QStringLiteral("Update");
    save.script = QStringLiteral("UPDATE parameter SET value='Ä1' WHERE id='GATEP_A';"
                                 "UPDATE parameter SET value=CONCAT(value, '-2') WHERE id LIKE 'GATEP_%';");
    save.auditTrail = save.script;
    ASSERT_TRUE(PrepareSupportChange(save, CoreConnection()));
    // The officer's account cannot write: no dry run, the counts unchecked.
    EXPECT_EQ(save.approvedChange.rows(), (QList<qint64>{-1, -1}));
    EXPECT_TRUE(m_notifier->texts(NoticeWarning).contains(kNoDryRunWithGate));
    const AuthorisedRequest request = SupportApprovalRequest(save);

    ASSERT_TRUE(GateModeOn(AuthorisationTarget::Core()));
    EXPECT_TRUE(save.throughGate());
    const QString id = sendRequest(GateChangeOf(request, save));
    asApprover();
    ASSERT_EQ(RequestStore(AuthorisationTarget::Core()).approve(id, save.hash), DecisionWrite::Written);
    asOfficer();
    save.approverId = "2";
    save.requestId = id;
    const ScriptResult gated = RunApprovedSupportChange(save, request.execution, nullptr);
    ASSERT_TRUE(gated.ok);

    // The ordinary path on the twin installation, which has no gate.
    openCore(test::ServerSettings(kTwinDb), kTwinDb);
    ASSERT_FALSE(GateModeOn(AuthorisationTarget::Core()));
    Change twin = save;
    ASSERT_TRUE(PrepareSupportChange(twin, CoreConnection()));
    EXPECT_EQ(twin.approvedChange.rows(), (QList<qint64>{1, 2})); // the dry run's counts
    EXPECT_FALSE(twin.throughGate());
    twin.requestId.clear();
    const ScriptResult direct = RunApprovedSupportChange(twin, request.execution, nullptr);
    ASSERT_TRUE(direct.ok);

    EXPECT_EQ(gated.rowsAffected, 3);
    EXPECT_EQ(direct.rowsAffected, 3);
    const QString rows = "SELECT GROUP_CONCAT(id, '=', value ORDER BY id) FROM %1.parameter "
                         "WHERE id LIKE 'GATEP_%'";
    EXPECT_EQ(scalar(rows.arg(kGateDb)), QStringLiteral("GATEP_A=Ä1-2,GATEP_B=b-2"));
    EXPECT_EQ(scalar(rows.arg(kGateDb)), scalar(rows.arg(kTwinDb)));
    const QString log = "SELECT CONCAT_WS('|', COUNT(*), aksi, tabel, sql_excute, no_rfm, otorisasi, "
                        "userid) FROM %1.log_support WHERE no_rfm='RFM-GATE-P'";
    // The gate logs the statements it ran, one per line.
    EXPECT_EQ(scalar(log.arg(kGateDb)), "1|Update||" + save.approvedChange.texts().join(";\r\n") + ";|RFM-GATE-P|2|3");
    const QString directLog = scalar(log.arg(kTwinDb));
    EXPECT_TRUE(directLog.startsWith("1|Update||/* Ref=")) << directLog.toStdString();
    EXPECT_TRUE(directLog.endsWith(save.script + "|RFM-GATE-P|2|3")) << directLog.toStdString();

    // The gate's history record: the approval, its hash, the statements,
    // the seal an HMAC-SHA-256 under the gate's key (recomputed here with
    // the key an administrator reads), verified through the gate.
    const QString reference =
        scalar("SELECT history_reference FROM " + kGateDb + ".tvx_gate_request WHERE request_id=" + id);
    ASSERT_FALSE(reference.isEmpty());
    const QByteArray key =
        QByteArray::fromHex(scalar("SELECT HEX(seal_key) FROM " + kGateDb + ".tvx_gate_key").toLatin1());
    const QString record = scalar("SELECT " + kGateDb + ".tvx_change_record(" + QuotedStr(reference) + ")");
    EXPECT_EQ(QString::fromLatin1(HmacSha256(key, record.toUtf8()).toHex()),
              scalar("SELECT record_seal FROM " + kGateDb + ".tvx_change WHERE reference=" + QuotedStr(reference)));
    openCore(Account("prog_off", kOfficerPassword, kGateDb), kGateDb);
    const StoredChange stored = LoadChange(CoreConnection(), kGateDb, reference);
    EXPECT_EQ(stored.approvalId, id);
    EXPECT_EQ(stored.hash, save.hash);
    EXPECT_EQ(stored.statements, save.approvedChange.statements);
    const Verification verdict = VerifyChange(CoreConnection(), kGateDb, stored);
    EXPECT_TRUE(verdict.ok());
    EXPECT_TRUE(verdict.tamperEvident);
    run("UPDATE " + kGateDb + ".tvx_change SET rfm_subject='lain' WHERE reference=" + QuotedStr(reference));
    const Verification edited =
        VerifyChange(CoreConnection(), kGateDb, LoadChange(CoreConnection(), kGateDb, reference));
    EXPECT_FALSE(edited.ok());
    EXPECT_TRUE(VerificationText(stored, edited).contains("segel rekaman tidak cocok"));

    // One approval runs once.
    EXPECT_THROW(RunGateApproved(AuthorisationTarget::Core(), id), DbError);
}

ChangeField field(const char* name, FieldKind kind, const QVariant& oldValue, const QVariant& newValue)
{
    ChangeField f;
    f.name = QString::fromLatin1(name);
    f.kind = kind;
    f.type = kind == FieldKind::Date ? FieldClass::Date : FieldClass::Other;
    f.oldValue = oldValue;
    f.newValue = newValue;
    return f;
}

// A table change through the gate keeps its before-images: the gate's run
// writes them into the sealed record, with the key the server gave the new
// row; the record then undoes the change through the gate again.
TEST_F(ApprovalGateTest, ATableChangeKeepsItsBeforeImagesThroughTheGate)
{
    const QString table = kGateDb + ".hari_libur";
    run("DELETE FROM " + table);
    run("INSERT INTO " + table + " (id, tgl, keterangan) VALUES (901, '2026-12-24', 'A'), (902, '2026-12-25', 'B')");
    const QString before = scalar("SELECT GROUP_CONCAT(id, '|', tgl, '|', keterangan ORDER BY id) FROM " + table);
    InstallChangeHistoryHook();
    const QVariant none;
    SupportChangeSet set;
    set.postRow(table, "id", RowState::Editing,
                {field("id", FieldKind::Integer, 901, 901),
                 field("tgl", FieldKind::Date, QDate(2026, 12, 24), QDate(2026, 12, 24)),
                 field("keterangan", FieldKind::Text, "A", "A2")});
    set.postRow(table, "id", RowState::Inserting,
                {field("id", FieldKind::Integer, none, none), field("tgl", FieldKind::Date, none, QDate(2026, 12, 31)),
                 field("keterangan", FieldKind::Text, none, "N")});
    set.deleteRow(table, "id",
                  {field("id", FieldKind::Integer, 902, 902),
                   field("tgl", FieldKind::Date, QDate(2026, 12, 25), QDate(2026, 12, 25)),
                   field("keterangan", FieldKind::Text, "B", "B")});

    // Sent, approved by the approver's own account, run by the officer.
    auto throughTheGate = [this](Change save) {
        EXPECT_TRUE(PrepareSupportChange(save, CoreConnection()));
        const AuthorisedRequest request = SupportApprovalRequest(save);
        EXPECT_EQ(request.gateRows.size(), save.images.size());
        const QString id = sendRequest(GateChangeOf(request, save));
        asApprover();
        EXPECT_EQ(RequestStore(AuthorisationTarget::Core()).approve(id, save.hash), DecisionWrite::Written);
        asOfficer();
        save.approverId = "2";
        save.requestId = id;
        EXPECT_TRUE(RunApprovedSupportChange(save, request.execution, nullptr).ok);
        return scalar("SELECT history_reference FROM " + kGateDb + ".tvx_gate_request WHERE request_id=" + id);
    };
    Change save;
    save.table = table;
    save.rfmNumber = QStringLiteral("RFM-GATE-T");
    save.rfmSubject = QStringLiteral("Hari libur");
    save.actions = set.cAksi;
    save.auditTrail = set.cAuditTrail;
    save.script = set.cScriptSQL;
    save.expected.statements = set.statements;
    save.expected.rows = QList<qint64>(set.statements.size(), 1);
    save.images = set.images;
    const QString reference = throughTheGate(save);
    const QString newId = scalar("SELECT MAX(id) FROM " + table);
    EXPECT_EQ(scalar("SELECT GROUP_CONCAT(id, '|', tgl, '|', keterangan ORDER BY id) FROM " + table),
              "901|2026-12-24|A2," + newId + "|2026-12-31|N");

    const StoredChange stored = LoadChange(CoreConnection(), kGateDb, reference);
    ASSERT_EQ(stored.rows.size(), 3);
    EXPECT_EQ(KeyText(stored.rows[0].key), "id = 901");
    EXPECT_EQ(KeyText(stored.rows[1].key), "id = " + newId);
    EXPECT_EQ(stored.rows[2].oldValues.value("keterangan").toString(), "B");
    EXPECT_EQ(stored.officer, "officer");
    EXPECT_TRUE(VerifyChange(CoreConnection(), kGateDb, stored).ok());

    // The undo: from the verified record, through the gate, linked to it.
    const UndoPlan undo = ComposeUndo(CoreConnection(), stored);
    ASSERT_TRUE(undo.ok()) << undo.refusal.toStdString() << undo.drift.join("; ").toStdString();
    const QString undone = throughTheGate(undo.undo);
    EXPECT_EQ(scalar("SELECT GROUP_CONCAT(id, '|', tgl, '|', keterangan ORDER BY id) FROM " + table), before);
    EXPECT_EQ(scalar("SELECT undo_of FROM " + kGateDb + ".tvx_change WHERE reference=" + QuotedStr(undone)), reference);
    EXPECT_EQ(scalar("SELECT " + kGateDb + ".tvx_change_verify(" + QuotedStr(undone) + ")"), "COCOK");
}

// The road's own steps on the gate route, without the dialogs: the
// preparation decides the gate once, the request is filed through the gate
// (the officer's account cannot write flg_otorisasi), the approval stands on
// the body the gate keeps, and the change runs through the gate's procedure.
TEST_F(ApprovalGateTest, TheRoadsStepsFileAndRunThroughTheGate)
{
    run("INSERT INTO " + kGateDb + ".parameter (id, value) VALUES ('GATER_A', 'a')");
    Change change;
    change.queryMode = true;
    change.rfmNumber = QStringLiteral("RFM-GATE-R");
    change.rfmSubject = QStringLiteral("Jalur gate");
    change.actions = QStringLiteral("Update");
    change.script = QStringLiteral("UPDATE parameter SET value='r' WHERE id='GATER_A';");
    change.auditTrail = change.script;
    ASSERT_TRUE(PrepareSupportChange(change, CoreConnection()));
    EXPECT_EQ(change.route, ChangeRoute::Gate);
    const AuthorisedRequest request = SupportApprovalRequest(change);
    QString error;
    change.requestId = FileApprovalRequest(request, change, QStringLiteral("2"), QStringLiteral("Mohon"), &error);
    ASSERT_FALSE(change.requestId.isEmpty()) << error.toStdString();
    EXPECT_EQ(scalar("SELECT CONCAT_WS('|', state, change_hash) FROM " + kGateDb +
                     ".tvx_gate_request WHERE request_id=" + change.requestId),
              "filed|" + change.hash);
    EXPECT_EQ(scalar("SELECT value FROM " + kGateDb + ".parameter WHERE id='GATER_A'"), "a");

    asApprover();
    ASSERT_EQ(RequestStore(AuthorisationTarget::Core()).approve(change.requestId, change.hash), DecisionWrite::Written);
    asOfficer();
    change.decision =
        RequestStore(AuthorisationTarget::Core()).poll(change.requestId, QStringLiteral("2"), kSupportModul);
    ASSERT_TRUE(change.approved());
    ASSERT_TRUE(ApprovalStands(AuthorisationTarget::Core(), change, change.requestId, QStringLiteral("kadivit")));
    change.approverId = QStringLiteral("2");
    const ScriptResult ran = RunApprovedSupportChange(change, request.execution, nullptr);
    ASSERT_TRUE(ran.ok) << m_notifier->texts(NoticeWarning).join(" || ").toStdString();
    EXPECT_TRUE(change.executed);
    EXPECT_EQ(change.rowsAffected, 1);
    EXPECT_TRUE(change.scriptLines.isEmpty()); // the gate runs its own copy of the statements
    EXPECT_EQ(scalar("SELECT value FROM " + kGateDb + ".parameter WHERE id='GATER_A'"), "r");
    EXPECT_EQ(scalar("SELECT CONCAT_WS('|', COUNT(*), aksi, no_rfm, otorisasi, userid) FROM " + kGateDb +
                     ".log_support WHERE no_rfm='RFM-GATE-R'"),
              "1|Update|RFM-GATE-R|2|3");
    EXPECT_EQ(scalar("SELECT state FROM " + kGateDb + ".tvx_gate_request WHERE request_id=" + change.requestId),
              "executed");
}

} // namespace
