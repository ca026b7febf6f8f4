/*
 * A dialog that edits the numbered replica connection slots kept in the replication list file
 * through MaslaveMonitorIni. FormCreate fills con_name with the slot names, so combo index i is
 * slot i+1. Choosing an entry, by hand or through SelectEntry, loads that slot into the fields
 * without its user name or password. Typing sets EditMark to 1, which FormCloseQuery asks about.
 * Save writes the slot and sets EditMark to 2, after a test on the dialog's own connection when
 * "Test Connection" is ticked.
 */
#include "Tfr_SettingKoneksiReplikasi.h"

#include "MaslaveMonitorIni.h"
#include "ReplicaState.h"
#include "foundation/db/Connection.h"
#include "foundation/util/Notices.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace tvx {
namespace {

// The captions of the dialog's own alert window.
const QString kInfo = QStringLiteral("Info");
const QString kError = QStringLiteral("Error");

// Builds a line edit with an object name and a hint tooltip; check below does the same for a check
// box.
QLineEdit* edit(const QString& name, const QString& hint)
{
    auto* e = new QLineEdit;
    e->setObjectName(name);
    e->setToolTip(hint);
    return e;
}

QCheckBox* check(const QString& caption, const QString& name)
{
    auto* c = new QCheckBox(caption);
    c->setObjectName(name);
    return c;
}

} // namespace

// MyConTest is a connection owned by the dialog and used only by connectTest.
Tfr_SettingKoneksiReplikasi::Tfr_SettingKoneksiReplikasi(QWidget* parent)
    : Tfr_new_template(parent),
      MyConTest(std::make_unique<Connection>(QStringLiteral("MyConTest")))
{
    setObjectName(QStringLiteral("fr_SettingKoneksiReplikasi"));
    setWindowTitle(QStringLiteral("Setting Koneksi Database"));
    setTag(0);
    // Cancel, renamed "Close", takes over closing.
    btlb_Refresh->hide();
    btlb_Close->hide();

    con_name = new QComboBox;
    con_name->setObjectName(QStringLiteral("con_name"));
    con_name->setToolTip(QStringLiteral("Nama Koneksi"));
    connection_name = edit(QStringLiteral("connection_name"), QString());
    db_host = edit(QStringLiteral("db_host"), QStringLiteral("IP Server"));
    db_port = edit(QStringLiteral("db_port"), QStringLiteral("Port Database Server"));
    // Accepts zero to five digits, so an empty port passes the validator and is caught in
    // bt_saveClick.
    db_port->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,5}")), db_port));
    db_username = edit(QStringLiteral("db_username"), QStringLiteral("Nama User Database"));
    // The user name is masked like the password.
    db_username->setEchoMode(QLineEdit::Password);
    db_password = edit(QStringLiteral("db_password"), QStringLiteral("Password Database"));
    db_password->setEchoMode(QLineEdit::Password);
    chk_test_koneksi = check(QStringLiteral("Test Connection"), QStringLiteral("chk_test_koneksi"));
    chk_flag_master = check(QStringLiteral("Monitor Master"), QStringLiteral("chk_flag_master"));
    chk_flag_slave = check(QStringLiteral("Monitor Slave"), QStringLiteral("chk_flag_slave"));
    chk_flag_aktif = check(QStringLiteral("Monitor Aktif"), QStringLiteral("chk_flag_aktif"));

    auto* group = new QGroupBox(QStringLiteral("Setting Koneksi Database"));
    auto* form = new QFormLayout(group);
    form->addRow(QStringLiteral("Connection"), con_name);
    form->addRow(QStringLiteral("Connection Name"), connection_name);
    form->addRow(QStringLiteral("Host Server"), db_host);
    form->addRow(QStringLiteral("Port"), db_port);
    form->addRow(QStringLiteral("User Name"), db_username);
    form->addRow(QStringLiteral("Password"), db_password);
    form->addRow(QString(), chk_test_koneksi);
    form->addRow(QString(), chk_flag_master);
    form->addRow(QString(), chk_flag_slave);
    form->addRow(QString(), chk_flag_aktif);
    auto* content = new QVBoxLayout(PanelContent);
    content->addWidget(group);

    bt_add = new QPushButton(QStringLiteral("Add"));
    bt_add->setObjectName(QStringLiteral("bt_add"));
    // Despite its name, this button is "Test" and is wired to bt_testClick.
    btlb_Print = new QPushButton(QStringLiteral("Test"));
    btlb_Print->setObjectName(QStringLiteral("btlb_Print"));
    btlb_Save = new QPushButton(QStringLiteral("Save"));
    btlb_Save->setObjectName(QStringLiteral("btlb_Save"));
    btlb_Cancel->setText(QStringLiteral("Close"));
    AddFooterButton(bt_add, false);
    AddFooterButton(btlb_Print, true);
    AddFooterButton(btlb_Save, true);

    // activated fires only on a user's choice, not on setCurrentIndex, which is why SelectEntry
    // calls con_nameClick itself.
    connect(con_name, &QComboBox::activated, this, &Tfr_SettingKoneksiReplikasi::con_nameClick);
    connect(bt_add, &QPushButton::clicked, this, &Tfr_SettingKoneksiReplikasi::bt_addClick);
    connect(btlb_Print, &QPushButton::clicked, this, &Tfr_SettingKoneksiReplikasi::bt_testClick);
    connect(btlb_Save, &QPushButton::clicked, this, &Tfr_SettingKoneksiReplikasi::bt_saveClick);
    // Only typing fires textEdited, so loads from the file are left as stored. The cursor is put
    // back because setText moves it to the end; for example, "slot_a" becomes "SLOT_A".
    connect(connection_name, &QLineEdit::textEdited, this, [this](const QString& t) {
        const int at = connection_name->cursorPosition();
        connection_name->setText(t.toUpper());
        connection_name->setCursorPosition(at);
    });
    connect(db_host, &QLineEdit::textEdited, this, [this](const QString& t) {
        const int at = db_host->cursorPosition();
        db_host->setText(t.toLower());
        db_host->setCursorPosition(at);
    });
    // textChanged also fires on programmatic setText, so loads set m_loading to keep EditMark from
    // turning to 1.
    for (QLineEdit* e : {connection_name, db_host, db_port, db_username, db_password})
        connect(e, &QLineEdit::textChanged, this, &Tfr_SettingKoneksiReplikasi::con_nameChange);
    resize(460, 420);
}

Tfr_SettingKoneksiReplikasi::~Tfr_SettingKoneksiReplikasi() = default;

void Tfr_SettingKoneksiReplikasi::FormCreate()
{
    // The names come in slot order; con_nameClick and bt_saveClick rely on index + 1 being the
    // slot.
    con_name->clear();
    con_name->addItems(MaslaveMonitorIni(Local_FileIni).names());
}

void Tfr_SettingKoneksiReplikasi::SelectEntry(int index)
{
    con_name->setCurrentIndex(index);
    con_nameClick();
}

void Tfr_SettingKoneksiReplikasi::con_nameClick()
{
    m_loading = true;
    // For example, index 0 is slot 1. EditMark is reset after the load, because the field writes
    // above were ignored while m_loading was set.
    const int slot = con_name->currentIndex() + 1;
    cLokalNamaKoneksi = MaslaveMonitorIni::Section(slot);
    const ReplicationSlot s = MaslaveMonitorIni(Local_FileIni).read(slot);
    connection_name->setText(s.name);
    db_host->setText(s.host);
    db_port->setText(s.port);
    db_username->clear();
    db_password->clear();
    chk_flag_master->setChecked(s.monitorMaster);
    chk_flag_slave->setChecked(s.monitorSlave);
    chk_flag_aktif->setChecked(s.monitorAktif);
    m_loading = false;
    EditMark = 0;
}

void Tfr_SettingKoneksiReplikasi::con_nameChange()
{
    if (!m_loading)
        EditMark = 1;
}

void Tfr_SettingKoneksiReplikasi::bt_addClick()
{
    // For example, with three entries this is Section(4). It exists only in the combo until Save.
    // m_loading is not set here, so the writes below set EditMark to 1, and closing before Save
    // asks.
    const QString section = MaslaveMonitorIni::Section(int(con_name->count()) + 1);
    con_name->addItem(section);
    con_name->setCurrentIndex(con_name->count() - 1);
    cLokalNamaKoneksi = section;
    connection_name->setText(section);
    db_host->clear();
    db_port->clear();
    db_username->clear();
    db_password->clear();
    chk_flag_master->setChecked(true);
    chk_flag_slave->setChecked(true);
}

bool Tfr_SettingKoneksiReplikasi::connectTest(QString& host)
{
    // Reads the stored slot so that empty user or password fields fall back to the stored ones.
    // The previous test connection is closed first.
    const ReplicationSlot stored = MaslaveMonitorIni(Local_FileIni).read(con_name->currentIndex() + 1);
    MyConTest->close();
    host = db_host->text();
    const QString user = db_username->text().isEmpty() ? stored.user : db_username->text();
    const QString password = db_password->text().isEmpty() ? stored.password : db_password->text();
    ConnectionSettings s = SlotSettings(host, db_port->text().toUInt(), user, password);
    s.compress = true;
    s.connectTimeoutSeconds = 30;
    try {
        MyConTest->open(s);
        return true;
    } catch (const DbError&) {
        // The error is dropped; callers report only success or failure.
        return false;
    }
}

void Tfr_SettingKoneksiReplikasi::bt_testClick()
{
    QString host;
    if (connectTest(host))
        ShowCaptionedNotice(NoticeInformation, kInfo, QStringLiteral("Koneksi berhasil..."));
    else
        ShowCaptionedNotice(NoticeWarning, kError, QStringLiteral("Koneksi gagal, harap periksa kembali...!"));
}

void Tfr_SettingKoneksiReplikasi::bt_saveClick()
{
    // User name and password may be left empty.
    if (con_name->currentText().trimmed().isEmpty() || db_host->text().trimmed().isEmpty() ||
        db_port->text().trimmed().isEmpty()) {
        ShowCaptionedNotice(NoticeWarning, kError, QStringLiteral("Semua field harap di isi dengan benar...!"));
        return;
    }
    if (chk_test_koneksi->isChecked()) {
        QString host;
        // With the check ticked, a failed test stops the save; a success is reported and the save
        // goes on.
        if (!connectTest(host)) {
            ShowCaptionedNotice(NoticeWarning, kError,
                                QStringLiteral("Koneksi ke Host : ") + host +
                                    QStringLiteral(" gagal...!, Silahkan dicoba beberapa saat lagi..."));
            return;
        }
        ShowCaptionedNotice(NoticeInformation, kInfo,
                            QStringLiteral("Koneksi ke Host : ") + host + QStringLiteral(" berhasil..."));
    }
    // Marks a save, so closing does not ask; any later edit sets it back to 1.
    EditMark = 2;
    ReplicationSlot s;
    s.number = con_name->currentIndex() + 1;
    s.name = connection_name->text();
    s.host = db_host->text();
    s.port = db_port->text();
    s.user = db_username->text();
    s.password = db_password->text();
    s.monitorMaster = chk_flag_master->isChecked();
    s.monitorSlave = chk_flag_slave->isChecked();
    s.monitorAktif = chk_flag_aktif->isChecked();
    MaslaveMonitorIni(Local_FileIni).save(s);
    // Renames the combo entry to the saved name, so the list matches without a reload.
    con_name->setItemText(con_name->currentIndex(), s.name);
}

bool Tfr_SettingKoneksiReplikasi::FormCloseQuery()
{
    // Only unsaved edits ask. A No answer returns false and keeps the dialog open.
    if (EditMark == 1)
        return ShowNotice(NoticeQuestion, QStringLiteral("Batalkan perubahan data ?"));
    return true;
}

} // namespace tvx
