/*
 * Runs the login form. The constructor builds the controls, wires their signals and calls
 * FormCreate, which loads the skin, fills the connection list from the ini file and selects the
 * stored default. Choosing a connection loads its host, port and user from that connection's ini
 * section. The OK button hands the fields to LoginFlow and acts on the outcome; a successful login
 * shows the main window modally, then saves the skin and closes the form. The main window is
 * created on first use, held in a QPointer and shared with the update check, and FormClose emits
 * programEnded at most once.
 */
#include "Tfr_LoginBPR.h"

#include "ApplicationTitle.h"
#include "LoginFlow.h"
#include "OpenConnectionSettings.h"
#include "Skin.h"
#include "Tfr_TVXSupport.h"
#include "foundation/config/Connections.h"
#include "foundation/config/IniFile.h"
#include "foundation/config/Session.h"
#include "foundation/db/Tdm_bpr1.h"
#include "foundation/util/Files.h"
#include "foundation/util/Notices.h"
#include "foundation/util/PcFacts.h"
#include "foundation/util/Text.h"
#include "widgets/MessageBox.h"
#include "widgets/ModalRunner.h"

#include <QComboBox>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace tvx {
namespace {

// The section that holds program-wide settings such as KoneksiDefault and Location.
const QString kConfiguration = QStringLiteral("Configuration");

// Both ini helpers read the session's ini file name at every call, so a change to it takes effect
// at once.
QString ini(const QString& section, const QString& key, const QString& def)
{
    return ReadIni(Var().IniFileName, section, key, def);
}

void writeIni(const QString& section, const QString& key, const QString& value)
{
    WriteIni(Var().IniFileName, section, key, value);
}

} // namespace

Tfr_LoginBPR::Tfr_LoginBPR(QWidget* parent)
    : Tfr_template(parent)
{
    setObjectName(QStringLiteral("fr_LoginBPR"));
    setWindowTitle(QStringLiteral("Login"));

    BuildLayout();

    // fillConnections blocks this signal while it refills the list, which is why FormCreate and
    // bt_configClick call cb_dbChange themselves.
    connect(cb_db, &QComboBox::currentIndexChanged, this, &Tfr_LoginBPR::cb_dbChange);
    // Any of the four fields changing re-evaluates the OK button. Server and port change only
    // through cb_dbChange, because they are hidden and read-only.
    for (QLineEdit* e : {log_server, log_port, log_user, log_password})
        connect(e, &QLineEdit::textChanged, this, &Tfr_LoginBPR::log_passwordChange);
    // textEdited fires for typing but not for setText, so rewriting the text here does not loop.
    // The cursor is restored so that typing in the middle stays in place. Example: typing "Ab"
    // leaves "ab" with the cursor after b.
    connect(log_user, &QLineEdit::textEdited, this, [this](const QString& text) {
        const QString lower = text.toLower();
        if (lower != text) {
            const int cursor = log_user->cursorPosition();
            log_user->setText(lower);
            log_user->setCursorPosition(cursor);
        }
    });
    connect(bt_ok, &QPushButton::clicked, this, &Tfr_LoginBPR::bt_okClick);
    connect(bt_cancel, &QPushButton::clicked, this, &Tfr_LoginBPR::bt_cancelClick);
    connect(bt_config, &QPushButton::clicked, this, &Tfr_LoginBPR::bt_configClick);
    connect(bt_cek_update, &QPushButton::clicked, this, &Tfr_LoginBPR::bt_cek_updateClick);

    // FormCreate needs the controls from BuildLayout and the connections made above.
    FormCreate();
    setFixedSize(620, 320);
    centreOnScreen();
}

void Tfr_LoginBPR::FormCreate()
{
    VaskosoftVAR& var = Var();
    Version->setText(QStringLiteral("Versi ") + GetFileVersion());
    // The maker's notice.
    Notice->setText(QStringLiteral("\u00a9 %1 TVX Support\nHak cipta dilindungi").arg(Now().date().year()));
    Skin::Load(var.IniFileName);
    // KoneksiDefault is a zero-based list position. "2" selects the third entry; a blank,
    // non-numeric or out-of-range value keeps the first.
    const QString d = ini(kConfiguration, QStringLiteral("KoneksiDefault"), QStringLiteral("0")).trimmed();
    fillConnections(CleanUpConfigurationAtStart(var.IniFileName));
    bool ok = false;
    const int position = d.toInt(&ok);
    if (!IsBlank(d) && ok && position >= 0 && position < cb_db->count())
        cb_db->setCurrentIndex(position);
    // When the default is position 0 the index does not change and no signal fires, so the fields
    // are filled here in every case.
    cb_dbChange();
    // Login failures are counted from zero each time this form is created.
    var.LoginFailCount = 0;
    // The logo is installed beside the program; AppDir differs from that
    // folder only when the program's own is read-only.
    QString logo = var.AppDir + QStringLiteral("logoRWNLS.png");
    if (!QFile::exists(logo))
        logo = GetAppDir() + QStringLiteral("logoRWNLS.png");
    if (QFile::exists(logo))
        ProgramIcon->setPixmap(QPixmap(logo).scaled(120, 120, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    SetApplicationTitle(QStringLiteral("TVX Support :: Sistem Support BPR Varunesa") + QStringLiteral(" Ver.") +
                        GetFileVersion());
    setWindowTitle(ApplicationTitle());
    // The program folder in use is written back to the Configuration section at every start.
    writeIni(kConfiguration, QStringLiteral("Location"), var.AppDir);
    // The data module is created here, before any login, and given the monitor setting from the
    // ini file.
    CreateDataModule().ApplyMonitorSetting(var.IniFileName);
    var.ScriptList.clear();
}

void Tfr_LoginBPR::fillConnections(const QStringList& names)
{
    // Without the blocker, clear and addItems would call cb_dbChange on a half-filled list.
    const QSignalBlocker block(cb_db);
    cb_db->clear();
    cb_db->addItems(names);
    cb_db->setCurrentIndex(names.isEmpty() ? -1 : 0);
}

void Tfr_LoginBPR::FormActivate()
{
    Tfr_template::FormActivate();
    if (log_user->text().isEmpty())
        log_user->setFocus();
    if (log_password->text().isEmpty())
        log_password->setFocus();
}

void Tfr_LoginBPR::cb_dbChange()
{
    const int i = cb_db->currentIndex();
    if (i < 0)
        return;
    // List positions are zero-based and connection sections one-based, so position 0 reads
    // ConnectionSection(1).
    const QString s = ConnectionSection(i + 1);
    log_server->setText(ini(s, QStringLiteral("Host"), QStringLiteral("localhost")));
    log_port->setText(ini(s, QStringLiteral("Port"), QStringLiteral("3306")));
    // The user field falls back to the Windows user name when the section names none.
    log_user->setText(ini(s, QStringLiteral("User"), GetWindowsUserName()));
}

void Tfr_LoginBPR::log_passwordChange()
{
    // OK becomes the default button only when all four fields are non-blank. It can still be
    // clicked otherwise, and bt_okClick then asks about a blank password.
    const bool ready = !IsBlank(log_server->text()) && !IsBlank(log_port->text()) && !IsBlank(log_user->text()) &&
                       !IsBlank(log_password->text());
    bt_ok->setDefault(ready);
}

bool Tfr_LoginBPR::FormKeyPress(QKeyEvent* event)
{
    // Ctrl+F6 shows or hides the Setting button, and the key is consumed.
    if (event->key() == Qt::Key_F6 && (event->modifiers() & Qt::ControlModifier)) {
        bt_config->setVisible(!bt_config->isVisible());
        return true;
    }
    return Tfr_template::FormKeyPress(event);
}

void Tfr_LoginBPR::bt_okClick()
{
    if (IsBlank(log_password->text()) &&
        !ShowNotice(NoticeQuestion, QStringLiteral("Password masih kosong, lanjutkan ?")))
        return;
    setCursor(Qt::WaitCursor);
    // LoginFlow gets the zero-based position, server, user and password; the port is not passed.
    LoginFlow flow({cb_db->currentIndex(), log_server->text(), log_user->text(), log_password->text()});
    const LoginResult result = flow.run();
    // A message from the flow is shown before its outcome is acted on, whatever that outcome is.
    if (!result.messageBox.isEmpty())
        ShowMessageBox(QStringLiteral("Perhatian"), result.messageBox);
    switch (result.outcome) {
    case LoginOutcome::Stays:
        break;
    case LoginOutcome::WrongPassword:
        log_user->clear();
        log_password->clear();
        log_password->setFocus();
        break;
    case LoginOutcome::UserBlocked:
        log_user->clear();
        log_password->clear();
        endProgram();
        break;
    case LoginOutcome::ProgramEnds:
        endProgram();
        break;
    case LoginOutcome::ReenterSetting:
        // The settings dialog is opened with true; unlike bt_configClick, the list is not refilled
        // afterwards.
        OpenConnectionSettings(this, true);
        break;
    case LoginOutcome::LoggedIn:
        showMainWindow();
        break;
    }
    unsetCursor();
}

void Tfr_LoginBPR::showMainWindow()
{
    const VaskosoftVAR& var = Var();
    log_password->clear();
    // The login stays hidden, with its controls disabled, while the main window runs modally.
    hide();
    PanelLogin->setEnabled(false);
    bt_ok->setEnabled(false);
    bt_cancel->setEnabled(false);

    // If Check Update already created the main window, that same window is reused.
    Tfr_TVXSupport& main = mainWindow();
    // The user and the connection's name tell two running copies apart.
    main.setWindowTitle(ApplicationTitle() + QStringLiteral(" - ") + var.CompanyName + QStringLiteral(" (") +
                        var.CoreDatabase + QStringLiteral(") - ") + var.UserLogin + QStringLiteral(" @ ") +
                        cb_db->currentText());
    // ExecModal returns once the main window closes. Deleting through the QPointer does nothing if
    // the window was already destroyed, since the pointer is then null.
    ExecModal(main);
    delete m_main.data();
    Skin::Save(var.IniFileName);
    endProgram();
}

Tfr_TVXSupport* Tfr_LoginBPR::MainWindow() const { return m_main.data(); }

// Created without a parent, so showMainWindow deletes it explicitly. The QPointer clears itself if
// the window is destroyed elsewhere.
Tfr_TVXSupport& Tfr_LoginBPR::mainWindow()
{
    if (!m_main)
        m_main = new Tfr_TVXSupport(nullptr);
    return *m_main;
}

void Tfr_LoginBPR::bt_configClick()
{
    // The default is read before the dialog opens, so the position restored below is the one
    // stored before any edit.
    const QString d = ini(kConfiguration, QStringLiteral("KoneksiDefault"), QStringLiteral("0")).trimmed();
    OpenConnectionSettings(this, false);
    // The login's list again, without erasing any section this time.
    QStringList names = ListConnections(Var().IniFileName, ListingMode::Editor);
    // When section 1 has no Name, a placeholder is put first, so the list still starts with an
    // entry for section 1.
    if (ini(ConnectionSection(1), QStringLiteral("Name"), QString()).isEmpty())
        names.prepend(QStringLiteral("KONEKSI_01 Empty"));
    fillConnections(names);
    bool ok = false;
    const int position = d.toInt(&ok);
    if (ok && position >= 0 && position < cb_db->count())
        cb_db->setCurrentIndex(position);
    cb_dbChange();
}

void Tfr_LoginBPR::bt_cek_updateClick()
{
    VaskosoftVAR& var = Var();
    const int i = cb_db->currentIndex();
    // With a connection chosen, the session fields are set so ConnectCore reaches that
    // connection's core database, which defaults to rwn_online.
    if (i >= 0) {
        var.UserLogin = QStringLiteral("x");
        var.KoneksiIndex = i;
        var.CoreDatabase = ini(ConnectionSection(i + 1), QStringLiteral("DatabaseName"), QStringLiteral("rwn_online"));
    }
    try {
        // On failure the main window is neither created nor started.
        CreateDataModule().ConnectCore();
    } catch (const DbError&) {
        ShowMessageBox(QStringLiteral("Perhatian"), QStringLiteral("Maaf, tidak dapat terhubung ke database !"));
        return;
    }
    Tfr_TVXSupport& main = mainWindow();
    // Only the main window's update timer is started, firing after one second. The window itself
    // is created but not shown here.
    main.TimerUpdater->setInterval(1000);
    main.TimerUpdater->start();
}

void Tfr_LoginBPR::bt_cancelClick() { close(); }

void Tfr_LoginBPR::endProgram() { close(); }

void Tfr_LoginBPR::FormClose()
{
    // The flag keeps programEnded to one emission, even if FormClose runs again.
    if (!m_programEnded) {
        m_programEnded = true;
        emit programEnded();
    }
    Tfr_template::FormClose();
}

} // namespace tvx
