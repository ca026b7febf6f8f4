/*
 * Drives the connection-settings editor Tfr_SettingKoneksi against the scratch configuration file.
 * It covers adding a connection modelled on the chosen one, saving into the chosen entry's
 * section, refusing a 26th section, keeping a stored account when its fields are left empty,
 * refusing missing fields, testing a connection, and the port field's key filter. The fixture adds
 * KONEKSI_02 and KONEKSI_03 beside the demo session's KONEKSI_01. Tests either open the editor
 * modally with m_modal->onNext holding the steps, or build it and call its slots directly.
 * m_notifier records notices and replies to questions with the answers queued by answerNext, in
 * order.
 */
#include "ShellFixture.h"
#include "foundation/config/IniFile.h"
#include "foundation/config/Session.h"
#include "foundation/util/Cipher.h"
#include "shell/OpenConnectionSettings.h"
#include "shell/Tfr_LoginBPR.h"
#include "shell/Tfr_SettingKoneksi.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

using namespace tvx;

namespace {

// Three connections: KONEKSI_01 is the throwaway server (from the demo
// session), 02 and 03 two more.
class SettingKoneksi : public test::ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        writeConnection(2, "Cabang Klaten", "10.20.0.5", "3307");
        writeConnection(3, "Kantor Kas", "10.30.0.5", "3308");
        // KONEKSI_03 gets an encrypted account, a database, an Id and an Online flag, none of
        // which the add test types, so they show what a new connection copies from its model.
        WriteIni(Var().IniFileName, "KONEKSI_03", "UserName", EncryptText("kas_user"));
        WriteIni(Var().IniFileName, "KONEKSI_03", "DatabaseName", "rwn_kas");
        WriteIni(Var().IniFileName, "KONEKSI_03", "Id", "KAS");
        WriteIni(Var().IniFileName, "KONEKSI_03", "Online", "Y");
    }
    // Reads the raw stored value and decrypts it; beside iniValue it shows both that a value is
    // stored encrypted and what it was.
    QString decrypted(const QString& section, const QString& key) { return DecryptText(iniValue(section, key)); }
};

} // namespace

TEST_F(SettingKoneksi, TambahThenSimpanAddsKoneksi04ThroughTheMainWindowOpener)
{
    // KoneksiDefault is a zero-based list position: with three named entries, 2 selects
    // KONEKSI_03, Kantor Kas, when the editor opens.
    WriteIni(Var().IniFileName, "Configuration", "KoneksiDefault", "2");
    // The handler is queued before the opener runs, because the dialog is modal and the steps must
    // run while it is open.
    m_modal->onNext([this](QDialog& d) {
        auto& editor = static_cast<Tfr_SettingKoneksi&>(d);
        EXPECT_EQ(editor.windowTitle(), "Setting Koneksi Database");
        EXPECT_EQ(editor.con_name->count(), 3);
        EXPECT_EQ(editor.con_name->currentText(), "Kantor Kas");
        EXPECT_EQ(editor.db_host->text(), "10.30.0.5");
        EXPECT_EQ(editor.db_username->text(), ""); // never shown
        EXPECT_EQ(editor.Tag(), 0);

        // Insert switches Tag from 0 to 1 and swaps the connection combo for a name edit prefilled
        // from the chosen connection.
        editor.btlb_Insert->click();
        EXPECT_EQ(editor.Tag(), 1);
        EXPECT_FALSE(editor.con_name->isVisibleTo(&editor));
        EXPECT_TRUE(editor.db_con_name->isVisibleTo(&editor));
        EXPECT_EQ(editor.db_con_name->text(), "KONEKSI_03"); // the default is the model
        EXPECT_EQ(editor.db_name1->text(), "rwn_kas");
        editor.db_con_name->setText("Kantor Baru");
        editor.db_host->setText("10.40.0.9");
        editor.db_username->setText("baru_user");
        editor.db_password->setText("baru pass");
        m_notifier->answerNext(true); // "Simpan Data ?"
        editor.btlb_Save->click();
    });
    EXPECT_TRUE(OpenConnectionSettings(nullptr, true));
    EXPECT_EQ(m_notifier->questions, QStringList({"Simpan Data ?"}));
    EXPECT_EQ(KoneksiSection(), "KONEKSI_04");
    EXPECT_EQ(iniValue("KONEKSI_04", "Name"), "Kantor Baru");
    EXPECT_EQ(iniValue("KONEKSI_04", "Host"), "10.40.0.9");
    // Port, database, Id and Online were never typed, so they come from the model: KONEKSI_03
    // gives 3308, rwn_kas, KAS and Y.
    EXPECT_EQ(iniValue("KONEKSI_04", "Port"), "3308");
    EXPECT_EQ(iniValue("KONEKSI_04", "DatabaseName"), "rwn_kas");
    EXPECT_EQ(iniValue("KONEKSI_04", "Id"), "KAS");
    EXPECT_EQ(iniValue("KONEKSI_04", "Online"), "Y");
    EXPECT_NE(iniValue("KONEKSI_04", "UserName"), "baru_user");
    EXPECT_EQ(decrypted("KONEKSI_04", "UserName"), "baru_user");
    EXPECT_EQ(decrypted("KONEKSI_04", "Password"), "baru pass");
    // The connection it was modelled on is untouched.
    EXPECT_EQ(iniValue("KONEKSI_03", "Name"), "Kantor Kas");
    EXPECT_EQ(decrypted("KONEKSI_03", "UserName"), "kas_user");
}

// A nameless KONEKSI_01 that keeps its settings is not in the editor's list:
// the entries are KONEKSI_02 and KONEKSI_03, and every read, save and test
// uses the section of the entry chosen, whatever its position.
TEST_F(SettingKoneksi, WithANamelessFirstSectionTheChosenEntrysSectionIsReadAndWritten)
{
    // Only Name goes; Host and the rest stay, so the section still holds settings yet drops out of
    // the editor's list, leaving two entries.
    DeleteIniKey(Var().IniFileName, "KONEKSI_01", "Name");
    const QString firstHost = iniValue("KONEKSI_01", "Host");
    ASSERT_FALSE(firstHost.isEmpty());
    // The login's list position 2 is KONEKSI_03.
    WriteIni(Var().IniFileName, "Configuration", "KoneksiDefault", "2");
    m_modal->onNext([this](QDialog& d) {
        auto& editor = static_cast<Tfr_SettingKoneksi&>(d);
        ASSERT_EQ(editor.con_name->count(), 2);
        EXPECT_EQ(editor.con_name->currentText(), "Kantor Kas");
        EXPECT_EQ(editor.db_host->text(), "10.30.0.5");

        // setCurrentIndex does not emit activated, so the signal is sent by hand to run the
        // editor's selection handler as a user's choice would; index 0 is now KONEKSI_02 because
        // the nameless section is skipped.
        editor.con_name->setCurrentIndex(0);
        emit editor.con_name->activated(0);
        EXPECT_EQ(KoneksiSection(), "KONEKSI_02");
        EXPECT_EQ(editor.db_host->text(), "10.20.0.5");
        EXPECT_EQ(editor.db_port->text(), "3307");
        editor.db_name1->setText("rwn_klaten");
        editor.db_host_id->setText("KLT");
        editor.db_host->setText("10.20.0.6");
        m_notifier->answerNext(true); // "Simpan Data ?"
        editor.btlb_Save->click();
    });
    EXPECT_TRUE(OpenConnectionSettings(nullptr, true));
    EXPECT_EQ(iniValue("KONEKSI_02", "Host"), "10.20.0.6");
    EXPECT_EQ(iniValue("KONEKSI_02", "Name"), "Cabang Klaten");
    EXPECT_EQ(iniValue("KONEKSI_02", "Id"), "KLT");
    EXPECT_EQ(iniValue("KONEKSI_01", "Name"), "");
    EXPECT_EQ(iniValue("KONEKSI_01", "Host"), firstHost);
    EXPECT_EQ(iniValue("KONEKSI_03", "Host"), "10.30.0.5");

    // "Tambah" takes the first free number, 04, not the one after the two
    // entries; a leftover account of the nameless section does not carry
    // over to the new connection.
    WriteIni(Var().IniFileName, "KONEKSI_04", "UserName", EncryptText("sisa_lama"));
    QPointer<Tfr_SettingKoneksi> editor = new Tfr_SettingKoneksi;
    // The slots are called directly without showing the editor; index 1 is KONEKSI_03 because the
    // nameless section is not listed.
    editor->con_nameClick(1);
    EXPECT_EQ(KoneksiSection(), "KONEKSI_03");
    editor->btlb_InsertClick();
    editor->db_con_name->setText("Kantor Baru");
    m_notifier->answerNext(true);
    editor->bt_saveClick();
    EXPECT_EQ(KoneksiSection(), "KONEKSI_04");
    EXPECT_EQ(iniValue("KONEKSI_04", "Name"), "Kantor Baru");
    EXPECT_EQ(iniValue("KONEKSI_04", "Host"), "10.30.0.5"); // the default is the model
    EXPECT_EQ(iniValue("KONEKSI_04", "UserName"), "");
    EXPECT_EQ(iniValue("KONEKSI_03", "Name"), "Kantor Kas");
    EXPECT_EQ(decrypted("KONEKSI_03", "UserName"), "kas_user");
}

// No 26th connection: with every section taken "Tambah" says the list is
// full and stays on the chosen connection.
TEST_F(SettingKoneksi, TambahRefusesATwentySixthConnection)
{
    // Sections 04 to 25 join 01 to 03, so all 25 numbers are named.
    for (int n = 4; n <= 25; ++n)
        writeConnection(n, QString("Kantor %1").arg(n), "10.0.0.1", "3306");
    struct Case {
        const char* what;
        bool firstNamed;
    };
    // The cases must run in this order because the second deletes KONEKSI_01's Name and nothing
    // restores it; the nameless section still has settings, so its number still counts as taken.
    const Case cases[] = {{"25 named", true}, {"nameless KONEKSI_01 with settings", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_notifier->notices.clear();
        if (!c.firstNamed)
            DeleteIniKey(Var().IniFileName, "KONEKSI_01", "Name");
        Tfr_SettingKoneksi editor;
        editor.con_nameClick(0);
        editor.btlb_InsertClick();
        EXPECT_EQ(m_notifier->texts(NoticeWarning),
                  QStringList({"Maaf, daftar koneksi sudah penuh (maksimal 25 koneksi)...!"}));
        EXPECT_EQ(editor.Tag(), 0);
        EXPECT_TRUE(editor.con_name->isVisibleTo(&editor));
        EXPECT_FALSE(editor.db_con_name->isVisibleTo(&editor));
    }
    EXPECT_EQ(iniValue("KONEKSI_26", "Name"), "");
}

TEST_F(SettingKoneksi, SavingWithEmptyAccountFieldsKeepsTheStoredAccount)
{
    // The stored encrypted account is captured raw; the editor shows it blank, and a save with the
    // blank fields must leave these values equal.
    const QString storedUser = iniValue("KONEKSI_01", "UserName");
    const QString storedPassword = iniValue("KONEKSI_01", "Password");
    const QString firstName = iniValue("KONEKSI_01", "Name");
    QPointer<Tfr_SettingKoneksi> editor = new Tfr_SettingKoneksi;
    editor->con_nameClick(0);
    EXPECT_EQ(KoneksiSection(), "KONEKSI_01");
    EXPECT_EQ(editor->db_username->text(), "");
    editor->db_host_id->setText("PUSAT");
    editor->db_name5->setText("obox_pusat");
    m_notifier->answerNext(true);
    editor->bt_saveClick();
    EXPECT_EQ(iniValue("KONEKSI_01", "UserName"), storedUser);
    EXPECT_EQ(iniValue("KONEKSI_01", "Password"), storedPassword);
    EXPECT_EQ(iniValue("KONEKSI_01", "DatabaseObox"), "obox_pusat");
    EXPECT_EQ(iniValue("KONEKSI_01", "Id"), "PUSAT");
    EXPECT_EQ(iniValue("KONEKSI_01", "Online"), "N");
    EXPECT_EQ(iniValue("KONEKSI_01", "Name"), firstName);
    // After a successful save the editor is either freed, which nulls the QPointer, or hidden;
    // both pass.
    EXPECT_TRUE(editor.isNull() || !editor->isVisible());
}

TEST_F(SettingKoneksi, NoToSimpanAfterTambahAsksBeforeClosing)
{
    QPointer<Tfr_SettingKoneksi> editor = new Tfr_SettingKoneksi;
    editor->con_nameClick(0);
    editor->show();
    editor->btlb_InsertClick();
    editor->db_con_name->setText("Tidak Jadi");
    editor->db_host_id->setText("X");
    // Answers are used in the order asked: No to saving leads to the cancel question, and No to
    // that keeps the editor in insert mode with nothing written.
    m_notifier->answerNext(false); // "Simpan Data ?"
    m_notifier->answerNext(false); // "Batalkan perubahan data ?": stay
    editor->bt_saveClick();
    EXPECT_EQ(m_notifier->questions, QStringList({"Simpan Data ?", "Batalkan perubahan data ?"}));
    ASSERT_TRUE(editor);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->Tag(), 1);
    EXPECT_EQ(iniValue("KONEKSI_04", "Name"), "");

    m_notifier->answerNext(true);
    editor->btlb_Cancel->click();
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(iniValue("KONEKSI_04", "Name"), "");
}

TEST_F(SettingKoneksi, MissingFieldsAreRefusedAndNothingIsWritten)
{
    Tfr_SettingKoneksi editor;
    editor.con_nameClick(1);
    // Clearing the Id leaves a required field empty: the save warns once, asks nothing and leaves
    // the edited host unwritten.
    editor.db_host_id->clear();
    editor.db_host->setText("10.99.0.1");
    editor.bt_saveClick();
    ASSERT_EQ(m_notifier->notices.size(), 1);
    EXPECT_EQ(m_notifier->notices[0].kind, NoticeWarning);
    EXPECT_EQ(m_notifier->notices[0].text, "Semua field harap di isi dengan benar...!");
    EXPECT_EQ(iniValue("KONEKSI_02", "Host"), "10.20.0.5");
    EXPECT_TRUE(m_notifier->questions.isEmpty());
}

TEST_F(SettingKoneksi, TestUsesTheStoredAccountWhenTheFieldsAreEmpty)
{
    Tfr_SettingKoneksi editor;
    // Four tests, each adding one information notice in order: the stored account on the demo
    // server's entry succeeds; port 1 fails; the right port with a wrong password fails; an empty
    // password brings back the stored one, so the last failure comes from the port alone.
    editor.con_nameClick(0);
    editor.db_name1->setText("rwn_online");
    editor.bt_testClick();
    editor.db_port->setText("1");
    editor.bt_testClick();
    editor.db_port->setText(QString::number(test::ServerSettings().port));
    editor.db_password->setText("salah");
    editor.bt_testClick();
    // 33.06 gets through the port filter, being digits and a dot, yet is no valid port.
    editor.db_port->setText("33.06");
    editor.db_password->clear();
    editor.bt_testClick();
    EXPECT_EQ(m_notifier->texts(NoticeInformation),
              QStringList({"Koneksi berhasil...!", "Koneksi gagal, harap periksa kembali...!",
                           "Koneksi gagal, harap periksa kembali...!", "Koneksi gagal, harap periksa kembali...!"}));
}

TEST_F(SettingKoneksi, AFailedTestDuringSaveWritesNothing)
{
    Tfr_SettingKoneksi editor;
    editor.con_nameClick(1);
    editor.db_name1->setText("rwn_online");
    editor.db_host_id->setText("KLT");
    editor.db_host->setText("127.0.0.1");
    editor.db_port->setText("1");
    // With the check box set, Save tests the connection first; a refused port ends the save before
    // the Simpan Data question, so the host stays 10.20.0.5.
    editor.chk_test_koneksi->setChecked(true);
    editor.bt_saveClick();
    EXPECT_EQ(m_notifier->texts(NoticeInformation), QStringList({"Koneksi gagal, harap periksa kembali...!"}));
    EXPECT_TRUE(m_notifier->questions.isEmpty());
    EXPECT_EQ(iniValue("KONEKSI_02", "Host"), "10.20.0.5");
}

TEST_F(SettingKoneksi, PortFieldRefusesLetters)
{
    Tfr_SettingKoneksi editor;
    editor.show();
    QApplication::setActiveWindow(&editor);
    editor.db_port->clear();
    editor.db_port->setFocus();
    // Letters o and x are dropped, digits and the dot kept, so 33o6.x6 gives 336.6.
    QTest::keyClicks(editor.db_port, "33o6.x6");
    EXPECT_EQ(editor.db_port->text(), "336.6");
}

// The filter restricts typed characters only: editing and cursor keys work,
// Tab and Shift+Tab leave the field.
TEST_F(SettingKoneksi, PortFieldKeepsEditingAndFocusKeys)
{
    Tfr_SettingKoneksi editor;
    editor.show();
    QApplication::setActiveWindow(&editor);
    struct Case {
        const char* what;
        QList<QPair<Qt::Key, Qt::KeyboardModifiers>> keys;
        QString text;
        std::function<QWidget*(Tfr_SettingKoneksi&)> focus;
    };
    const auto port = [](Tfr_SettingKoneksi& e) -> QWidget* { return e.db_port; };
    // From 3306 with the cursor at the end: Home then Delete removes the first 3, giving 306; End,
    // Left, Delete removes the last 6, giving 330; two Rights after Home put the dot after 33;
    // Space is dropped; Tab and Shift+Tab keep the text and move focus to the account and host
    // fields.
    const QList<Case> cases = {
        {"Home, Delete", {{Qt::Key_Home, {}}, {Qt::Key_Delete, {}}}, "306", port},
        {"End, Left, Delete", {{Qt::Key_End, {}}, {Qt::Key_Left, {}}, {Qt::Key_Delete, {}}}, "330", port},
        {"Home, Right, Right, dot",
         {{Qt::Key_Home, {}}, {Qt::Key_Right, {}}, {Qt::Key_Right, {}}, {Qt::Key_Period, {}}},
         "33.06",
         port},
        {"Space", {{Qt::Key_Space, {}}}, "3306", port},
        {"Tab", {{Qt::Key_Tab, {}}}, "3306", [](Tfr_SettingKoneksi& e) -> QWidget* { return e.db_username; }},
        {"Shift+Tab",
         {{Qt::Key_Backtab, Qt::ShiftModifier}},
         "3306",
         [](Tfr_SettingKoneksi& e) -> QWidget* { return e.db_host; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        editor.db_port->setText("3306");
        editor.db_port->setFocus();
        editor.db_port->end(false);
        for (const auto& [key, modifiers] : c.keys)
            QTest::keyClick(QApplication::focusWidget(), key, modifiers);
        EXPECT_EQ(editor.db_port->text(), c.text);
        EXPECT_TRUE(c.focus(editor)->hasFocus());
    }
}

TEST_F(SettingKoneksi, LoginSettingButtonRebuildsTheListWithoutErasingSections)
{
    QPointer<Tfr_LoginBPR> login = new Tfr_LoginBPR;
    // A section with a Host but no Name, beyond the listed ones; the rebuild must leave it, and
    // Tambah still takes 04, the first free number.
    WriteIni(Var().IniFileName, "KONEKSI_09", "Host", "tanpa nama");
    m_modal->onNext([this](QDialog& d) {
        auto& editor = static_cast<Tfr_SettingKoneksi&>(d);
        EXPECT_EQ(editor.con_name->currentIndex(), 0);
        editor.btlb_InsertClick();
        editor.db_con_name->setText("Kantor Baru");
        editor.db_host_id->setText("BARU");
        m_notifier->answerNext(true);
        editor.bt_saveClick();
    });
    login->bt_configClick();
    EXPECT_EQ(iniValue("KONEKSI_04", "Name"), "Kantor Baru");
    EXPECT_EQ(iniValue("KONEKSI_04", "Id"), "BARU");
    EXPECT_EQ(iniValue("KONEKSI_04", "UserName"), ""); // an account is written only when typed
    // The login list is rebuilt from the named sections, three plus the new one at the end; the
    // selection returns to index 0, whose server field shows the test server's host.
    ASSERT_EQ(login->cb_db->count(), 4);
    EXPECT_EQ(login->cb_db->itemText(3), "Kantor Baru");
    EXPECT_EQ(login->cb_db->currentIndex(), 0);
    EXPECT_EQ(login->log_server->text(), test::ServerSettings().host);
    EXPECT_EQ(iniValue("KONEKSI_09", "Host"), "tanpa nama");
    delete login.data();
}
