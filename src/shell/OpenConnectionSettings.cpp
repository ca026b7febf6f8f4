/*
 * Opens the connection editor filled from the INI section of the connection used last and runs it
 * modally. On a save (tag 2) it writes every field back to the section held in KoneksiSection().
 * The two helpers read and write keys of Var().IniFileName. The account fields always start blank,
 * and they are written, enciphered, only when writeAccount is set and text was typed.
 */
#include "OpenConnectionSettings.h"

#include "Tfr_SettingKoneksi.h"
#include "foundation/config/Connections.h"
#include "foundation/config/IniFile.h"
#include "foundation/config/Session.h"
#include "foundation/util/Cipher.h"
#include "foundation/util/Text.h"
#include "widgets/ModalRunner.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>

namespace tvx {
namespace {

QString read(const QString& section, const char* key, const QString& def = QString())
{
    return ReadIni(Var().IniFileName, section, QString::fromLatin1(key), def);
}

void write(const QString& section, const char* key, const QString& value)
{
    WriteIni(Var().IniFileName, section, QString::fromLatin1(key), value);
}

} // namespace

bool OpenConnectionSettings(QWidget* parent, bool writeAccount)
{
    // A missing, non-numeric or out-of-range KoneksiDefault falls back to 0, since toInt gives 0
    // for text that is no number; for example -1 also becomes 0.
    int d = read(QStringLiteral("Configuration"), "KoneksiDefault", QStringLiteral("0")).trimmed().toInt();
    if (d < 0 || d >= kMaxConnections)
        d = 0;
    // The QPointer turns null if the editor is deleted during the modal run; then nothing is saved
    // and the final delete does nothing.
    QPointer<Tfr_SettingKoneksi> editor = new Tfr_SettingKoneksi(parent);
    // The connection used last is section d + 1 (the login's list position
    // d); the editor lists named sections only, so it is found by section.
    const QString last = ConnectionSection(d + 1);
    int position = editor->PositionOf(last);
    // When the last connection is not listed, the first listed one is shown instead; with an empty
    // list position stays -1, no item is current and the fields come from the last section.
    if (position < 0 && editor->con_name->count() > 0)
        position = 0;
    editor->con_name->setCurrentIndex(position);

    // The fields come from the section of the connection shown as chosen,
    // so that a save writes them back where they came from.
    const QString s = position >= 0 ? editor->SectionAt(position) : last;
    // The save reads KoneksiSection() again after the editor closes, so a change made to it during
    // the modal run picks the section that is written.
    KoneksiSection() = s;
    editor->db_con_name->setText(s);
    editor->db_host->setText(read(s, "Host"));
    editor->db_port->setText(read(s, "Port"));
    // Blank account fields are never written, so the stored enciphered values stay unless new ones
    // are typed.
    editor->db_username->clear();
    editor->db_password->clear();
    editor->db_name1->setText(read(s, "DatabaseName", QStringLiteral("cbs")));
    editor->db_name3->setText(read(s, "DatabaseSlik", QStringLiteral("slik")));
    editor->db_name4->setText(read(s, "DatabaseApolo", QStringLiteral("apolo")));
    editor->db_name5->setText(read(s, "DatabaseObox", QStringLiteral("obox")));
    editor->db_name_report->setText(read(s, "DatabaseReport"));
    editor->db_host_id->setText(read(s, "Id"));
    editor->db_ip_vpn->setText(read(s, "HostVPN"));
    // Only an exact "Y" checks Online; the save writes "Y" or "N".
    editor->chk_online->setChecked(read(s, "Online") == u"Y");
    // Tag 0 stands for not saved; only tag 2 after the modal run counts as a save.
    editor->setTag(0);

    ExecModal(*editor);

    bool saved = false;
    // The editor is tested first so that a deleted editor is not read.
    if (editor && editor->Tag() == 2) {
        saved = true;
        const QString target = KoneksiSection();
        // The name the editor saved: a new connection keeps its typed name.
        write(target, "Name", editor->SavedName());
        write(target, "Host", editor->db_host->text());
        write(target, "Port", editor->db_port->text());
        write(target, "DatabaseName", editor->db_name1->text());
        write(target, "DatabaseSlik", editor->db_name3->text());
        write(target, "DatabaseApolo", editor->db_name4->text());
        write(target, "DatabaseObox", editor->db_name5->text());
        write(target, "DatabaseReport", editor->db_name_report->text());
        write(target, "Id", editor->db_host_id->text());
        write(target, "HostVPN", editor->db_ip_vpn->text());
        write(target, "Online", editor->chk_online->isChecked() ? QStringLiteral("Y") : QStringLiteral("N"));
        if (writeAccount) {
            if (!IsBlank(editor->db_username->text()))
                write(target, "UserName", EncryptText(editor->db_username->text()));
            if (!IsBlank(editor->db_password->text()))
                write(target, "Password", EncryptText(editor->db_password->text()));
        }
    }
    delete editor.data();
    return saved;
}

} // namespace tvx
