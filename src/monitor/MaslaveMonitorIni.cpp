/*
 * Reads and writes the replication server list, an INI file with ten "KONEKSI_nn" sections plus a
 * "MONITOR" section for the lag threshold. User names and passwords are stored enciphered and come
 * back deciphered in a ReplicationSlot. Every call goes to the file, so the object holds only its
 * path.
 */
#include "MaslaveMonitorIni.h"

#include "foundation/config/IniFile.h"
#include "foundation/config/Session.h"
#include "foundation/util/Cipher.h"
#include "foundation/util/Text.h"

namespace tvx {
namespace {

const QString kMonitorSection = QStringLiteral("MONITOR");

QString deciphered(const QString& stored)
{
    // A blank stored value is returned as empty without trying to decipher it.
    if (stored.trimmed().isEmpty())
        return QString();
    try {
        return DecryptText(stored);
    } catch (const CipherError&) {
        // A value that is not our cipher text (hand-edited file): used as
        // blank, so the connection fails and says so, rather than sending
        // the stored text as a password.
        return QString();
    }
}

} // namespace

MaslaveMonitorIni::MaslaveMonitorIni(QString file)
    : m_file(std::move(file))
{
}

QString MaslaveMonitorIni::DefaultFile() { return Var().AppDir + QStringLiteral("MaslaveMonitor.ini"); }

QString MaslaveMonitorIni::Section(int slot) { return QStringLiteral("KONEKSI_") + ZeroPad(slot, 2); }

ReplicationSlot MaslaveMonitorIni::read(int slot) const
{
    const QString s = Section(slot);
    auto text = [&](const char* key) { return ReadIni(m_file, s, QString::fromLatin1(key), QString()); };
    auto flag = [&](const char* key) {
        // Each flag defaults to "1", so a missing key reads as on, while any other value such as
        // "yes" or "true" reads as off.
        return ReadIni(m_file, s, QString::fromLatin1(key), QStringLiteral("1")) == u"1";
    };
    ReplicationSlot r;
    r.number = slot;
    r.name = text("Name");
    r.host = text("Host");
    r.port = text("Port");
    r.user = deciphered(text("UserName"));
    r.password = deciphered(text("Password"));
    r.monitorMaster = flag("MonitorMaster");
    r.monitorSlave = flag("MonitorSlave");
    r.monitorAktif = flag("MonitorAktif");
    return r;
}

QStringList MaslaveMonitorIni::names() const
{
    QStringList list;
    for (int i = 1; i <= kSlots; ++i) {
        const QString name = ReadIni(m_file, Section(i), QStringLiteral("Name"), QString());
        if (!name.trimmed().isEmpty())
            list << name;
    }
    return list;
}

void MaslaveMonitorIni::save(const ReplicationSlot& slot) const
{
    const QString s = Section(slot.number);
    auto bit = [](bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); };
    WriteIni(m_file, s, QStringLiteral("Name"), slot.name);
    WriteIni(m_file, s, QStringLiteral("Host"), slot.host);
    WriteIni(m_file, s, QStringLiteral("Port"), slot.port);
    // A blank user name or password leaves the stored value as it is, so saving without retyping
    // them keeps the old credentials.
    if (!slot.user.trimmed().isEmpty())
        WriteIni(m_file, s, QStringLiteral("UserName"), EncryptText(slot.user));
    if (!slot.password.trimmed().isEmpty())
        WriteIni(m_file, s, QStringLiteral("Password"), EncryptText(slot.password));
    WriteIni(m_file, s, QStringLiteral("MonitorMaster"), bit(slot.monitorMaster));
    WriteIni(m_file, s, QStringLiteral("MonitorSlave"), bit(slot.monitorSlave));
    WriteIni(m_file, s, QStringLiteral("MonitorAktif"), bit(slot.monitorAktif));
}

void MaslaveMonitorIni::switchOff(int slot) const
{
    WriteIni(m_file, Section(slot), QStringLiteral("MonitorAktif"), QStringLiteral("0"));
}

int MaslaveMonitorIni::lagWarningSeconds() const
{
    // A section of its own, so the ten server slots stay as they are.
    bool ok = false;
    const int seconds =
        ReadIni(m_file, kMonitorSection, QStringLiteral("LagWarningSeconds"), QStringLiteral("60")).toInt(&ok);
    // A value that is not a number, or is negative, falls back to 60; for example "abc" and "-5"
    // both give 60.
    return ok && seconds >= 0 ? seconds : 60;
}

// Surrounding spaces are ignored. For example, " 3307 " gives 3307, while "abc", "0" and "70000"
// all give 0.
unsigned SlotPort(const QString& port)
{
    if (port.trimmed().isEmpty())
        return 3306;
    bool ok = false;
    const unsigned n = port.trimmed().toUInt(&ok);
    return ok && n > 0 && n <= 65535 ? n : 0;
}

} // namespace tvx
