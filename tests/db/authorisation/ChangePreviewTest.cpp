#include "authorisation/ChangePreviewStore.h"

#include "DemoSession.h"

#include "foundation/config/InstallSettings.h"
#include "foundation/config/Session.h"
#include "foundation/db/RowPreviewRecorder.h"
#include "foundation/db/ScriptChecks.h"
#include "foundation/db/Tdm_bpr1.h"
#include "foundation/util/ChangeHash.h"

#include <QMap>

#include <gtest/gtest.h>

using namespace tvx;

namespace {

const QString kSaldo = "rwn_online.tvx_pv_saldo";
const QString kCatatan = "rwn_online.tvx_pv_catatan";

// Rows of a table by key ("id") as the preview writes them.
using Rows = QMap<QString, QStringList>;

class ChangePreviewTest : public test::DemoSession {
protected:
    void SetUp() override
    {
        DemoSession::SetUp();
        loginAs("officer");
        run("CREATE TABLE " + kSaldo +
            " (id INT PRIMARY KEY, saldo DECIMAL(15,2) NOT NULL, catatan VARCHAR(20) NULL,"
            " dibuat DATE NOT NULL DEFAULT '2024-01-05') ENGINE=InnoDB");
        run("INSERT INTO " + kSaldo +
            " (id, saldo, catatan) VALUES (1, 1000, NULL), (2, 500, 'b'), (3, 700, 'c'), (4, 900, 'd')");
        run("CREATE TABLE " + kCatatan + " (kode CHAR(3), no INT, isi TEXT, PRIMARY KEY (kode, no)) ENGINE=InnoDB");
        run("INSERT INTO " + kCatatan + " VALUES ('A', 1, 'satu'), ('A', 2, NULL), ('B', 1, 'tiga')");
    }
    void TearDown() override
    {
        run("DROP TABLE IF EXISTS " + kSaldo);
        run("DROP TABLE IF EXISTS " + kCatatan);
        run("DELETE FROM rwn_online.tvx_change_preview WHERE request_id >= 900000");
        run("DELETE FROM rwn_online.flg_otorisasi WHERE id >= 900000");
        DemoSession::TearDown();
    }

    Rows rows(const QString& table, const QString& columns, const QString& key)
    {
        Rows out;
        const ResultSet rs = admin().select("SELECT " + key + ", " + columns + " FROM " + table);
        for (const QVariantList& r : rs.rows) {
            QStringList cells;
            for (qsizetype i = 1; i < r.size(); ++i)
                cells << (r[i].isNull() ? "NULL" : r[i].toString());
            out.insert(r[0].toString(), cells);
        }
        return out;
    }
    static QStringList texts(const QVariantList& cells)
    {
        QStringList out;
        for (const QVariant& c : cells)
            out << PreviewCellText(c);
        return out;
    }
    DryRunResult dryRun(const QString& script, int cap = 1000)
    {
        return DryRunScript(CoreConnection(), script, 0, cap);
    }
};

// The preview of a change equals what the change then writes: the rows an
// UPDATE changes (key and assigned columns, old and new), the whole rows a
// DELETE removes, the rows an INSERT adds with the values the server
// filled in, each statement seeing what the earlier ones did; the counts
// are the statements' own. The dry run leaves the tables as they were.
TEST_F(ChangePreviewTest, PreviewEqualsWhatTheChangeWrites)
{
    const QStringList statements = {
        "UPDATE " + kSaldo + " SET saldo = saldo + 1, catatan = 'naik' WHERE saldo >= 700",
        "UPDATE " + kSaldo + " SET catatan = 'c' WHERE id IN (2, 3)",
        "DELETE FROM " + kCatatan + " WHERE kode = 'A'",
        "INSERT INTO " + kSaldo + " (id, saldo) VALUES (7, 70), (8, 80)",
        "UPDATE " + kCatatan + " SET isi = CONCAT(isi, '!') WHERE kode = 'Z'",
    };
    const QString script = statements.join(";\n") + ';';
    const Rows saldoBefore = rows(kSaldo, "saldo, catatan, dibuat", "id");
    const Rows catatanBefore = rows(kCatatan, "isi", "CONCAT(kode, '/', no)");

    const DryRunResult dry = dryRun(script);
    ASSERT_TRUE(dry.ok) << dry.error.toStdString();
    EXPECT_EQ(rows(kSaldo, "saldo, catatan, dibuat", "id"), saldoBefore);
    ASSERT_EQ(dry.preview.statements.size(), statements.size());

    // The change itself, as the approved execution runs it.
    Connection& c = admin();
    c.startTransaction();
    QList<qint64> affected;
    QList<Rows> saldoAfter, catatanAfter;
    for (const QString& s : statements) {
        const ExecResult r = c.execute(s);
        ASSERT_TRUE(r.ok) << r.errorMessage.toStdString();
        affected << r.rowsAffected;
        saldoAfter << rows(kSaldo, "saldo, catatan, dibuat", "id");
        catatanAfter << rows(kCatatan, "isi", "CONCAT(kode, '/', no)");
    }
    c.commit();
    EXPECT_EQ(dry.rows, affected);

    const QList<StatementPreview>& p = dry.preview.statements;
    for (qsizetype i = 0; i < p.size(); ++i) {
        EXPECT_EQ(p[i].statement, i + 1);
        EXPECT_EQ(p[i].count, affected[i]) << i;
        EXPECT_FALSE(p[i].capped()) << i;
    }

    // Statement 1: rows 1, 3, 4; key first, then the assigned columns.
    EXPECT_EQ(p[0].verb, "UPDATE");
    EXPECT_EQ(p[0].table, kSaldo);
    EXPECT_EQ(p[0].columns, (QStringList{"id", "saldo", "catatan"}));
    EXPECT_EQ(p[0].keyColumns, 1);
    QStringList changed;
    for (const PreviewRow& r : p[0].rows) {
        const QString id = r.before[0].toString();
        changed << id;
        EXPECT_EQ(texts(r.before).mid(1), saldoBefore[id].mid(0, 2)) << id.toStdString();
        EXPECT_EQ(texts(r.after).mid(1), saldoAfter[0][id].mid(0, 2)) << id.toStdString();
    }
    EXPECT_EQ(changed, (QStringList{"1", "3", "4"}));

    // Statement 2 sees statement 1's work: row 3 already reads 'naik'.
    ASSERT_EQ(p[1].rows.size(), 2);
    EXPECT_EQ(texts(p[1].rows[0].before), (QStringList{"2", "b"}));
    EXPECT_EQ(texts(p[1].rows[0].after), (QStringList{"2", saldoAfter[1]["2"][1]}));
    EXPECT_EQ(texts(p[1].rows[1].before), (QStringList{"3", "naik"}));
    EXPECT_EQ(texts(p[1].rows[1].after), (QStringList{"3", "c"}));

    // Statement 3: the whole rows removed, the two-column key first.
    EXPECT_EQ(p[2].verb, "DELETE");
    EXPECT_EQ(p[2].columns, (QStringList{"kode", "no", "isi"}));
    EXPECT_EQ(p[2].keyColumns, 2);
    QStringList removed;
    for (const PreviewRow& r : p[2].rows) {
        EXPECT_TRUE(r.after.isEmpty());
        const QString key = r.before[0].toString() + '/' + r.before[1].toString();
        removed << key;
        EXPECT_EQ(texts(r.before).mid(2), catatanBefore[key]);
        EXPECT_FALSE(catatanAfter[2].contains(key));
    }
    EXPECT_EQ(removed.size(), catatanBefore.size() - catatanAfter[2].size());

    // Statement 4: the new rows, default date included, as they now stand.
    EXPECT_EQ(p[3].verb, "INSERT");
    EXPECT_EQ(p[3].columns, (QStringList{"id", "saldo", "catatan", "dibuat"}));
    ASSERT_EQ(p[3].rows.size(), 2);
    for (const PreviewRow& r : p[3].rows) {
        EXPECT_TRUE(r.before.isEmpty());
        const QString id = r.after[0].toString();
        EXPECT_FALSE(saldoAfter[2].contains(id));
        EXPECT_EQ(texts(r.after).mid(1), saldoAfter[3][id]);
    }

    // Statement 5 touches nothing.
    EXPECT_TRUE(p[4].rows.isEmpty());
    EXPECT_EQ(p[4].count, 0);
}

// At most the cap of rows a statement is kept, the full count with them;
// the cap is an installation setting of 1,000 by default.
TEST_F(ChangePreviewTest, RowsAreCappedAndTheCountKept)
{
    const DryRunResult dry = dryRun("UPDATE " + kSaldo +
                                        " SET saldo = saldo * 2 WHERE id > 0;"
                                        "DELETE FROM " +
                                        kSaldo + " ORDER BY id DESC LIMIT 3;",
                                    2);
    ASSERT_TRUE(dry.ok) << dry.error.toStdString();
    ASSERT_EQ(dry.preview.statements.size(), 2);
    const StatementPreview& update = dry.preview.statements[0];
    EXPECT_EQ(update.count, 4);
    EXPECT_EQ(update.rows.size(), 2);
    EXPECT_TRUE(update.capped());
    // A statement's own ORDER BY and LIMIT choose the rows shown.
    const StatementPreview& del = dry.preview.statements[1];
    EXPECT_EQ(del.count, 3);
    ASSERT_EQ(del.rows.size(), 2);
    EXPECT_EQ(del.rows[0].before[0], "4");
    EXPECT_EQ(del.rows[1].before[0], "3");
    EXPECT_EQ(PreviewTableOf(dry.preview).lines,
              (QStringList{"Statement 1 (UPDATE " + kSaldo + "): 4 baris, ditampilkan 2",
                           "Statement 2 (DELETE " + kSaldo + "): 3 baris, ditampilkan 2"}));

    EXPECT_EQ(PreviewRowLimit(), 1000);
    ASSERT_TRUE(SetInstallValue(Var().IniFileName, "PreviewRowLimit", "2"));
    EXPECT_EQ(PreviewRowLimit(), 2);
    ASSERT_TRUE(SetInstallValue(Var().IniFileName, "PreviewRowLimit", "banyak"));
    EXPECT_EQ(PreviewRowLimit(), 1000);
}

// Statements whose rows cannot be told apart, or that write several
// tables, are shown by their count with the reason; the dry run goes on.
TEST_F(ChangePreviewTest, WhatCannotBeShownIsNamed)
{
    run("CREATE TABLE rwn_online.tvx_pv_tanpa_kunci (a INT) ENGINE=InnoDB");
    run("INSERT INTO rwn_online.tvx_pv_tanpa_kunci VALUES (1), (2)");
    const DryRunResult dry = dryRun("UPDATE rwn_online.tvx_pv_tanpa_kunci SET a = a + 1;"
                                    "UPDATE " +
                                    kSaldo +
                                    " SET id = id + 10 WHERE id = 1;"
                                    "UPDATE " +
                                    kSaldo + " s JOIN " + kCatatan + " c ON c.no = s.id SET s.catatan = c.isi;");
    run("DROP TABLE rwn_online.tvx_pv_tanpa_kunci");
    ASSERT_TRUE(dry.ok) << dry.error.toStdString();
    ASSERT_EQ(dry.preview.statements.size(), 3);
    const QStringList notes = {kPreviewNoPrimaryKey, kPreviewKeyChanged, kPreviewMultiTable};
    const QList<qint64> counts = {2, 1, 1}; // the join finds id 2 only: id 1 became 11
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(dry.preview.statements[i].note, notes[i]);
        EXPECT_EQ(dry.preview.statements[i].count, counts[i]);
        EXPECT_TRUE(dry.preview.statements[i].rows.isEmpty());
    }
}

// The preview travels bound to its request and change: the approver's copy
// shows it only while it is the one the request states, for the change the
// request carries.
TEST_F(ChangePreviewTest, AlteredOrForeignPreviewIsRefused)
{
    const DryRunResult dry = dryRun("UPDATE " + kSaldo + " SET saldo = saldo + 1 WHERE id = 1;");
    ASSERT_TRUE(dry.ok);
    const AuthorisationTarget core = AuthorisationTarget::Core();
    const QString change = QString(64, 'a');
    const QString body = "Transaksi=Support Query\r\nHash Pratinjau=" + PreviewHash(change, dry.preview);
    QString error;
    ASSERT_TRUE(StoreChangePreview(core, "900001", change, dry.preview, &error)) << error.toStdString();

    auto reviewed = [&](const QString& id, const QString& b, ChangeReview* out = nullptr) {
        ChangeReview review;
        review.present = true;
        review.hash = change;
        const PreviewReview p = ReviewChangePreview(core, id, b, review);
        if (out)
            *out = review;
        EXPECT_EQ(review.problem, p.problem);
        return p;
    };
    const PreviewReview fine = reviewed("900001", body);
    EXPECT_TRUE(fine.present);
    EXPECT_TRUE(fine.problem.isEmpty());
    EXPECT_EQ(fine.preview, dry.preview);

    // Altered after sending, even with its stored hash made to fit.
    run("UPDATE rwn_online.tvx_change_preview SET preview = REPLACE(preview, '1001.00', '9001.00'), "
        "preview_hash = REPEAT('0', 64) WHERE request_id = 900001");
    ChangeReview refused;
    EXPECT_EQ(reviewed("900001", body, &refused).problem, "pratinjau baris berubah setelah permintaan dikirim");
    EXPECT_FALSE(refused.approvable());
    EXPECT_EQ(ReviewRefusal(refused),
              "Maaf, pratinjau baris berubah setelah permintaan dikirim; otorisasi tidak dapat diberikan...!");

    // Moved to another change; a request without its preview row.
    ASSERT_TRUE(StoreChangePreview(core, "900002", QString(64, 'b'), dry.preview, &error));
    EXPECT_EQ(reviewed("900002", body).problem, "pratinjau baris milik perubahan lain (hash perubahan berbeda)");
    EXPECT_EQ(reviewed("900003", body).problem, "pratinjau baris permintaan tidak ditemukan");
    // A body that states no preview shows none; a body stating two refuses.
    EXPECT_FALSE(reviewed("900001", "Transaksi=Support Query").present);
    EXPECT_FALSE(reviewed("900001", body + "\r\n" + body.section("\r\n", 1)).problem.isEmpty());

    // With the gate no preview is read.
    ChangeReview gate;
    gate.present = true;
    gate.fromGate = true;
    gate.hash = change;
    gate.change.statements << ApprovedStatement{"UPDATE x SET a = 1 WHERE id = 1", -1};
    const PreviewReview viaGate = ReviewChangePreview(core, "900001", body, gate);
    EXPECT_FALSE(viaGate.present);
    EXPECT_TRUE(gate.approvable());
    EXPECT_EQ(viaGate.note, "Pratinjau baris tidak tersedia: dengan gate otorisasi database uji coba script "
                            "tidak dijalankan.");
}

// A preview row left by a request that was never written gives way to the
// next request of that id; the preview of a written request stays.
TEST_F(ChangePreviewTest, OnlyAStaleRowIsReplaced)
{
    ChangePreview p;
    p.statements << StatementPreview{1, "UPDATE", kSaldo, {"id"}, 1, {}, 0, {}};
    QString error;
    ASSERT_TRUE(StoreChangePreview(AuthorisationTarget::Core(), "900004", QString(64, 'a'), p, &error));
    ASSERT_TRUE(StoreChangePreview(AuthorisationTarget::Core(), "900004", QString(64, 'b'), p, &error));
    EXPECT_EQ(scalar("SELECT change_hash FROM rwn_online.tvx_change_preview WHERE request_id = 900004"),
              QString(64, 'b'));
    run("INSERT INTO rwn_online.flg_otorisasi SET id = 900004, user_id = '2', modul = 'X', ip = 'NA', "
        "pesan = 'x', subject = 'x', tgl = CURDATE(), jam = CURTIME(), otorisasi = '0'");
    EXPECT_FALSE(StoreChangePreview(AuthorisationTarget::Core(), "900004", QString(64, 'c'), p, &error));
    EXPECT_TRUE(error.startsWith("Maaf, pratinjau baris tidak dapat disimpan, permintaan otorisasi tidak dikirim"));
    EXPECT_EQ(scalar("SELECT change_hash FROM rwn_online.tvx_change_preview WHERE request_id = 900004"),
              QString(64, 'b'));
}

} // namespace
