#include "SupportTableFixture.h"

#include "authorisation/AuthorisationTarget.h"
#include "authorisation/RequestStore.h"
#include "authorisation/SecondApproval.h"
#include "authorisation/Tfr_OtorisasiCetak.h"
#include "foundation/db/Tdm_bpr1.h"
#include "history/ChangeCertificate.h"
#include "history/HistoryRecord.h"
#include "history/HistoryStore.h"
#include "support/ChangeHistoryHook.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace tvx;
using namespace tvx::test;

namespace {

const QString kTable = "tvx_kritis_saldo";
const QString kSaldo = "rwn_online." + kTable;
const QString kScript = "UPDATE " + kSaldo + " SET saldo = saldo + 1 WHERE id = 1;";

// The request dialog: the officer sends the request to approver, who
// decides at once (as their copy writes it); offered receives the
// authorisers the dialog offered.
ScriptedModalRunner::Action decidedBy(const QString& approver, bool approve, QStringList* offered = nullptr)
{
    return [=](QDialog& dialog) {
        auto& d = static_cast<Tfr_OtorisasiCetak&>(dialog);
        if (offered) {
            for (int i = 0; i < d.cb_otorisator->count(); ++i)
                *offered << d.cb_otorisator->itemText(i);
        }
        d.cb_otorisator->setCurrentIndex(d.cb_otorisator->findText(approver));
        d.btlb_Save->click();
        const RequestStore store(AuthorisationTarget::Core());
        if (approve)
            store.approve(d.cIDCetak);
        else
            store.reject(d.cIDCetak, "Belum lengkap");
        d.Timer1Timer();
        d.btlb_Cancel->click();
    };
}

// A table marked critical: its changes need two distinct approvers.
class SecondApproval : public SupportTableFixture {
protected:
    void SetUp() override
    {
        SupportTableFixture::SetUp();
        // The history records these changes write go again with the test,
        // so the history's own tests find only theirs.
        for (const char* table : {"tvx_change", "tvx_change_statement", "tvx_change_row", "tvx_change_approval"})
            keepTable("rwn_online", table);
        InstallChangeHistoryHook();
        run("CREATE TABLE " + kSaldo + " (id INT PRIMARY KEY, saldo DECIMAL(15,2) NOT NULL) ENGINE=InnoDB");
        run("INSERT INTO " + kSaldo + " VALUES (1, 1000)");
        run("INSERT INTO rwn_online.tvx_critical_table (db, nama_tabel) VALUES ('rwn_online', '" + kTable + "')");
    }
    void TearDown() override
    {
        SetSupportChangeHistoryHook({});
        SetSupportGateRowsHook({});
        m_form.reset();
        run("DELETE FROM rwn_online.tvx_critical_table WHERE nama_tabel = '" + kTable + "'");
        run("DROP TABLE IF EXISTS " + kSaldo);
        SupportTableFixture::TearDown();
    }
    void typeQuery() { typeQueryChange(kScript); }
    QString saldo() { return scalar("SELECT saldo FROM " + kSaldo + " WHERE id = 1"); }
    QString logRows()
    {
        return scalar("SELECT COUNT(*) FROM rwn_online.log_support WHERE sql_excute LIKE '%" + kTable + "%'");
    }
};

// After the first approval the officer is told a second one is needed; the
// second dialog does not offer the first approver (nor the officer), and the
// change runs only once another approver has approved the same change.
// Both approvals are on the history record and its certificate, each bound
// to the change's hash.
TEST_F(SecondApproval, RunsOnlyAfterASecondDistinctApproval)
{
    QStringList firstOffered;
    QStringList secondOffered;
    typeQuery();
    m_modal->onNext(decidedBy("kadivit", true, &firstOffered));
    m_modal->onNext(decidedBy("spvops", true, &secondOffered));
    m_form->bt_execute->click();

    EXPECT_TRUE(m_notifier->texts(NoticeInformation).contains(SecondApprovalNotice({kTable})))
        << m_notifier->texts(NoticeInformation).join(" || ").toStdString();
    EXPECT_TRUE(firstOffered.contains("kadivit"));
    EXPECT_TRUE(secondOffered.contains("spvops")) << secondOffered.join(",").toStdString();
    EXPECT_FALSE(secondOffered.contains("kadivit")) << secondOffered.join(",").toStdString();
    EXPECT_FALSE(secondOffered.contains("officer"));
    EXPECT_EQ(saldo(), "1001.00") << m_notifier->texts(NoticeWarning).join(" || ").toStdString();
    EXPECT_EQ(logRows(), "1");

    const QString reference = scalar("SELECT reference FROM rwn_online.tvx_change WHERE script = '" + kScript + "'");
    ASSERT_FALSE(reference.isEmpty());
    const StoredChange change = LoadChange(admin(), "rwn_online", reference);
    ASSERT_EQ(change.approvals.size(), 2);
    EXPECT_TRUE(change.approvals.at(0).startsWith("1|" + change.approvalId + "|2|"));
    EXPECT_TRUE(change.approvals.at(1).startsWith("2|"));
    EXPECT_TRUE(change.approvals.at(1).contains("|4|"));
    for (const QString& a : change.approvals)
        EXPECT_TRUE(a.endsWith("|" + change.hash)) << a.toStdString();
    const QString html = CertificateHtml({change}, CertificateHeader{});
    EXPECT_TRUE(html.contains("Persetujuan 1")) << html.toStdString();
    EXPECT_TRUE(html.contains("Persetujuan 2"));
    EXPECT_EQ(html.split(change.hash + " (sama)").size(), 3); // both approvals name the change's hash
}

// One approval is not enough: a second approver who rejects leaves the
// change unrun, and nothing of it is logged.
TEST_F(SecondApproval, OneApprovalIsNotEnough)
{
    typeQuery();
    m_modal->onNext(decidedBy("kadivit", true));
    m_modal->onNext(decidedBy("spvops", false));
    m_form->bt_execute->click();
    EXPECT_EQ(saldo(), "1000.00");
    EXPECT_EQ(logRows(), "0");
}

// The critical tables a change names: with or without database and
// backticks, in any case; not inside quoted texts or comments.
TEST_F(SecondApproval, CriticalTablesNamed)
{
    auto named = [](const QString& sql) {
        ApprovedChange change;
        change.statements << ApprovedStatement{sql, 1};
        return CriticalTablesNamed(AuthorisationTarget::Core(), change);
    };
    EXPECT_EQ(named(kScript.chopped(1)), QStringList{kTable});
    EXPECT_EQ(named("UPDATE `rwn_online`.`TVX_KRITIS_SALDO` SET saldo = 1 WHERE id = 1"), QStringList{kTable});
    EXPECT_EQ(named("DELETE FROM parameter WHERE id = (SELECT MAX(id) FROM tvx_kritis_saldo)"), QStringList{kTable});
    EXPECT_TRUE(
        named("UPDATE parameter SET value = 'tvx_kritis_saldo' WHERE id = 'X' /* tvx_kritis_saldo */").isEmpty());
    EXPECT_TRUE(named("UPDATE parameter SET value = 'x' WHERE id = 'tvx_kritis_saldo_2'").isEmpty());
}

} // namespace
