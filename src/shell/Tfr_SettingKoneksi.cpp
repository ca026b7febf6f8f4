/*
 * Runs the connection settings editor over the connection sections of the ini file. FormCreate
 * lists the existing entries, and picking one fills the fields from its section. Tambah switches
 * to a typed name for the first free section, prefilled from the default connection. Test and Save
 * find their section through targetSection and open MyConTest with the typed credentials, or with
 * the stored encrypted ones when the fields are blank. Save writes the fields back with user and
 * password encrypted. The current section lives in the KoneksiSection static, which outlives the
 * form. Tag is 0 after picking an entry, 1 after Tambah and 2 after a save.
 */
#include "Tfr_SettingKoneksi.h"

#include "foundation/config/Connections.h"
#include "foundation/config/IniFile.h"
#include "foundation/config/Session.h"
#include "foundation/util/Cipher.h"
#include "foundation/util/Notices.h"
#include "foundation/util/Text.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tvx {
namespace {

// Each field gets a 260 px minimum width and its hint as tooltip.
QLineEdit* field(QWidget* parent, const QString& name, const QString& hint = QString())
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setToolTip(hint);
    e->setMinimumWidth(260);
    return e;
}

// The key is a Latin-1 C string, and the default is an empty string.
QString ini(const QString& section, const char* key, const QString& def = QString())
{
    return ReadIni(Var().IniFileName, section, QString::fromLatin1(key), def);
}

void writeIni(const QString& section, const char* key, const QString& value)
{
    WriteIni(Var().IniFileName, section, QString::fromLatin1(key), value);
}

} // namespace

// A function-local static, created on first call and shared by every caller. It keeps its value
// after the form closes, so an opener can set it before showing the form.
QString& KoneksiSection()
{
    static QString section;
    return section;
}

Tfr_SettingKoneksi::Tfr_SettingKoneksi(QWidget* parent)
    : Tfr_new_template(parent)
{
    setObjectName(QStringLiteral("fr_SettingKoneksi"));
    setWindowTitle(QStringLiteral("Setting Koneksi Database"));

    group = new QGroupBox(QStringLiteral("Setting Koneksi Database"), PanelContent);
    group->setObjectName(QStringLiteral("group"));
    con_name = new QComboBox(group);
    con_name->setObjectName(QStringLiteral("con_name"));
    con_name->setToolTip(QStringLiteral("Nama Koneksi"));
    con_name->setEditable(false);
    db_con_name = field(group, QStringLiteral("db_con_name"), QStringLiteral("Server ID"));
    // The name field stays hidden until Tambah, and adding() tests exactly this visibility.
    db_con_name->hide();
    db_host = field(group, QStringLiteral("db_host"), QStringLiteral("IP Server"));
    db_port = field(group, QStringLiteral("db_port"), QStringLiteral("Port Database Server"));
    db_username = field(group, QStringLiteral("db_username"), QStringLiteral("Nama User Database"));
    db_password = field(group, QStringLiteral("db_password"), QStringLiteral("Password Database"));
    db_password->setEchoMode(QLineEdit::Password);
    db_name1 = field(group, QStringLiteral("db_name1"), QStringLiteral("Nama Database Core"));
    db_name3 = field(group, QStringLiteral("db_name3"));
    db_name4 = field(group, QStringLiteral("db_name4"));
    db_name5 = field(group, QStringLiteral("db_name5"));
    db_name_report = field(group, QStringLiteral("db_name_report"));
    db_host_id = field(group, QStringLiteral("db_host_id"), QStringLiteral("Server ID"));
    db_ip_vpn = field(group, QStringLiteral("db_ip_vpn"), QStringLiteral("IP VPN Server"));
    chk_online = new QCheckBox(QStringLiteral("Online"), group);
    chk_online->setObjectName(QStringLiteral("chk_online"));
    chk_online->hide(); // the editor keeps the stored value
    chk_test_koneksi = new QCheckBox(QStringLiteral("Test Connection"), group);
    chk_test_koneksi->setObjectName(QStringLiteral("chk_test_koneksi"));
    InstallPortKeyFilter(db_port);

    auto* name = new QWidget(group);
    auto* nameLayout = new QHBoxLayout(name);
    nameLayout->setContentsMargins(0, 0, 0, 0);
    nameLayout->addWidget(con_name, 1);
    nameLayout->addWidget(db_con_name, 1);

    auto* form = new QFormLayout(group);
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    form->setHorizontalSpacing(12);
    form->addRow(QStringLiteral("Connection Name"), name);
    form->addRow(QStringLiteral("Host Server"), db_host);
    form->addRow(QStringLiteral("Port"), db_port);
    form->addRow(QStringLiteral("User Name"), db_username);
    form->addRow(QStringLiteral("Password"), db_password);
    form->addRow(QStringLiteral("Database Core"), db_name1);
    form->addRow(QStringLiteral("Database SLIK"), db_name3);
    form->addRow(QStringLiteral("Database APOLO"), db_name4);
    form->addRow(QStringLiteral("Database OBOX"), db_name5);
    form->addRow(QStringLiteral("Database Report"), db_name_report);
    form->addRow(QStringLiteral("Host ID"), db_host_id);
    form->addRow(QStringLiteral("Host IP VPN"), db_ip_vpn);
    form->addRow(QString(), chk_online);
    form->addRow(QString(), chk_test_koneksi);

    auto* content = new QVBoxLayout(PanelContent);
    content->setContentsMargins(14, 12, 14, 12);
    content->addWidget(group);

    btlb_Insert = new QPushButton(QStringLiteral("Tambah"));
    btlb_Insert->setObjectName(QStringLiteral("btlb_Insert"));
    btlb_Print = new QPushButton(QStringLiteral("Test"));
    btlb_Print->setObjectName(QStringLiteral("btlb_Print"));
    btlb_Save = new QPushButton(QStringLiteral("Simpan"));
    btlb_Save->setObjectName(QStringLiteral("btlb_Save"));
    AddFooterButton(btlb_Insert, false);
    AddFooterButton(btlb_Print, false);
    AddFooterButton(btlb_Save, true);
    // The template's Refresh and Close buttons are not used by this editor.
    btlb_Refresh->hide();
    btlb_Close->hide();

    connect(con_name, &QComboBox::activated, this, &Tfr_SettingKoneksi::con_nameClick);
    connect(btlb_Insert, &QPushButton::clicked, this, &Tfr_SettingKoneksi::btlb_InsertClick);
    connect(btlb_Print, &QPushButton::clicked, this, &Tfr_SettingKoneksi::bt_testClick);
    connect(btlb_Save, &QPushButton::clicked, this, &Tfr_SettingKoneksi::bt_saveClick);
    // The template's own Cancel handlers are removed, so only bt_cancelClick runs.
    disconnect(btlb_Cancel, nullptr, this, nullptr);
    connect(btlb_Cancel, &QPushButton::clicked, this, &Tfr_SettingKoneksi::bt_cancelClick);

    FormCreate();
    resize(520, 560);
    centreOnScreen();
}

void Tfr_SettingKoneksi::FormCreate()
{
    // Entries are added to the combo in m_entries order. SectionAt and PositionOf rely on the two
    // positions matching.
    m_entries = ConnectionEntries(Var().IniFileName);
    for (const ConnectionEntry& entry : m_entries)
        con_name->addItem(entry.name);
}

QString Tfr_SettingKoneksi::SectionAt(int position) const
{
    // Any position out of range, including -1 when nothing is chosen, gives an empty section.
    return position >= 0 && position < m_entries.size() ? m_entries.at(position).section : QString();
}

int Tfr_SettingKoneksi::PositionOf(const QString& section) const
{
    for (int i = 0; i < m_entries.size(); ++i) {
        if (m_entries.at(i).section == section)
            return i;
    }
    return -1;
}

// isVisibleTo(group) gives the right answer even before the form itself is shown.
bool Tfr_SettingKoneksi::adding() const { return db_con_name->isVisibleTo(group); }

void Tfr_SettingKoneksi::FillFromSection(const QString& section)
{
    db_host->setText(ini(section, "Host"));
    db_port->setText(ini(section, "Port"));
    db_name1->setText(ini(section, "DatabaseName"));
    // Missing keys fall back to slik, apolo and obox.
    db_name3->setText(ini(section, "DatabaseSlik", QStringLiteral("slik")));
    db_name4->setText(ini(section, "DatabaseApolo", QStringLiteral("apolo")));
    db_name5->setText(ini(section, "DatabaseObox", QStringLiteral("obox")));
    db_name_report->setText(ini(section, "DatabaseReport"));
    db_host_id->setText(ini(section, "Id"));
    db_ip_vpn->setText(ini(section, "HostVPN"));
    chk_online->setChecked(ini(section, "Online") == u"Y");
    // Stored credentials are never shown. Blank credential fields make the test read the stored
    // values and the save keep them.
    db_username->clear();
    db_password->clear();
}

void Tfr_SettingKoneksi::con_nameClick(int position)
{
    // A position with no entry behind it changes nothing.
    if (SectionAt(position).isEmpty())
        return;
    KoneksiSection() = SectionAt(position);
    con_name->show();
    db_con_name->hide();
    // While hidden, the name field holds the section identifier.
    db_con_name->setText(KoneksiSection());
    FillFromSection(KoneksiSection());
    setTag(0);
}

void Tfr_SettingKoneksi::btlb_InsertClick()
{
    // 0 means every section up to kMaxConnections is taken.
    const int number = FirstFreeConnection(Var().IniFileName);
    if (number == 0) {
        ShowNotice(NoticeWarning, QStringLiteral("Maaf, daftar koneksi sudah penuh (maksimal ") +
                                      QString::number(kMaxConnections) + QStringLiteral(" koneksi)...!"));
        return;
    }
    m_newSection = ConnectionSection(number);
    // KoneksiDefault is zero-based, so adding 1 gives the section number. Example: "1" picks
    // ConnectionSection(2), and non-numeric text gives 0, which picks section 1.
    const int d = ReadIni(Var().IniFileName, QStringLiteral("Configuration"), QStringLiteral("KoneksiDefault"),
                          QStringLiteral("0"))
                      .trimmed()
                      .toInt();
    KoneksiSection() = ConnectionSection(d + 1);
    con_name->hide();
    db_con_name->show();
    // The field starts with the model section's identifier, selected so that typing replaces it.
    db_con_name->setText(KoneksiSection());
    db_con_name->setFocus();
    db_con_name->selectAll();
    // The default connection is the model of the new one.
    FillFromSection(KoneksiSection());
    setTag(1);
}

// A new connection goes to the free section "Tambah" found; an existing one
// to the section of the chosen entry, or, with nothing chosen, to the
// section the opener named.
QString Tfr_SettingKoneksi::targetSection() const
{
    if (adding())
        return m_newSection;
    // With nothing chosen, currentIndex is -1. SectionAt then returns empty and the last section
    // used applies.
    const QString chosen = SectionAt(con_name->currentIndex());
    return chosen.isEmpty() ? KoneksiSection() : chosen;
}

bool Tfr_SettingKoneksi::openTestConnection(const QString& section)
{
    // Any earlier test connection is closed before a new attempt.
    MyConTest.close();
    bool portOk = false;
    // Example: "3306" passes, while a blank port or "33o6" fails.
    const unsigned port = db_port->text().trimmed().toUInt(&portOk);
    // A port that is not a whole number fails the test before connecting.
    if (!portOk)
        return false;
    ConnectionSettings s;
    s.host = db_host->text().trimmed();
    s.database = db_name1->text().trimmed();
    s.port = port;
    s.compress = true;
    // The test connects with compression on and a 30-second connect timeout.
    s.connectTimeoutSeconds = 30;
    try {
        // A blank field falls back to the section's stored encrypted value, decrypted. Any
        // std::exception thrown while decrypting or opening counts as a failed test.
        s.user = IsBlank(db_username->text()) ? DecryptText(ini(section, "UserName")) : db_username->text();
        s.password = IsBlank(db_password->text()) ? DecryptText(ini(section, "Password")) : db_password->text();
        MyConTest.open(s);
    } catch (const std::exception&) {
        return false;
    }
    return MyConTest.isOpen();
}

void Tfr_SettingKoneksi::bt_testClick()
{
    KoneksiSection() = targetSection();
    if (openTestConnection(KoneksiSection()))
        ShowNotice(NoticeInformation, QStringLiteral("Koneksi berhasil...!"));
    else
        ShowNotice(NoticeInformation, QStringLiteral("Koneksi gagal, harap periksa kembali...!"));
    // The test connection is closed after every attempt, whatever the result.
    MyConTest.close();
}

void Tfr_SettingKoneksi::bt_saveClick()
{
    // The name checked is the one being saved: the typed name of a new
    // connection, else the chosen one.
    const QString name = adding() ? db_con_name->text() : con_name->currentText();
    // User name, password, VPN address and the other database names may stay blank; the host ID is
    // required.
    if (IsBlank(name) || IsBlank(db_host->text()) || IsBlank(db_port->text()) || IsBlank(db_name1->text()) ||
        IsBlank(db_host_id->text())) {
        ShowNotice(NoticeWarning, QStringLiteral("Semua field harap di isi dengan benar...!"));
        return;
    }
    KoneksiSection() = targetSection();
    const QString s = KoneksiSection();
    // With the box unchecked, the save goes ahead without any test.
    if (chk_test_koneksi->isChecked()) {
        const bool ok = openTestConnection(s);
        MyConTest.close();
        if (!ok) {
            ShowNotice(NoticeInformation, QStringLiteral("Koneksi gagal, harap periksa kembali...!"));
            return;
        }
        ShowNotice(NoticeInformation, QStringLiteral("Koneksi berhasil...!"));
    }
    // Declining skips the writes, but the form still closes below. If the form was adding, Tag is
    // still 1, so the close query asks again.
    if (ShowNotice(NoticeQuestion, QStringLiteral("Simpan Data ?"))) {
        // A nameless section is no connection: nothing left in it (an old
        // account above all) may pass to the new one.
        if (adding())
            EraseIniSection(Var().IniFileName, s);
        writeIni(s, "Name", name);
        writeIni(s, "Host", db_host->text());
        writeIni(s, "Port", db_port->text());
        // Blank credential fields leave the stored encrypted values as they are. A new section was
        // just erased, so it ends up with none.
        if (!IsBlank(db_username->text()))
            writeIni(s, "UserName", EncryptText(db_username->text()));
        if (!IsBlank(db_password->text()))
            writeIni(s, "Password", EncryptText(db_password->text()));
        writeIni(s, "DatabaseName", db_name1->text());
        writeIni(s, "DatabaseSlik", db_name3->text());
        writeIni(s, "DatabaseApolo", db_name4->text());
        writeIni(s, "DatabaseObox", db_name5->text());
        writeIni(s, "DatabaseReport", db_name_report->text());
        writeIni(s, "Id", db_host_id->text());
        writeIni(s, "HostVPN", db_ip_vpn->text());
        // Online is written from the hidden checkbox, so the value loaded from the section, or
        // from the model section when adding, is kept.
        writeIni(s, "Online", chk_online->isChecked() ? QStringLiteral("Y") : QStringLiteral("N"));
        m_savedName = name;
        con_name->show();
        db_con_name->hide();
        // Tag 2 lets the form close without the question.
        setTag(2);
    }
    close();
}

void Tfr_SettingKoneksi::bt_cancelClick() { close(); }

// Replaces the template's question: the editor asks only about a new
// connection that was not saved.
bool Tfr_SettingKoneksi::FormCloseQuery()
{
    // Only Tag 1 asks. Unsaved edits to an existing entry close without any question.
    if (Tag() == 1)
        return ShowNotice(NoticeQuestion, QStringLiteral("Batalkan perubahan data ?"));
    return true;
}

} // namespace tvx
