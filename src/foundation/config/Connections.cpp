/*
 * Manages the numbered connection sections of an INI configuration file. Each listing walks
 * sections 1 to kMaxConnections in order and reads each one's Name. Every ReadIni, DeleteIniKey or
 * EraseIniSection call reopens the file, and each erase or delete that changes it also rewrites
 * it. Login listing and start-up clean-up change the file. ConnectionEntries and
 * FirstFreeConnection only read it. The last two functions test whether stored credentials still
 * decrypt and phrase the message shown when they do not.
 */
#include "Connections.h"

#include "IniFile.h"
#include "foundation/util/Cipher.h"
#include "foundation/util/Text.h"

namespace tvx {

QString ConnectionSection(int n) { return QStringLiteral("KONEKSI_") + ZeroPad(n, 2); }

QStringList ListConnections(const QString& iniFile, ListingMode mode)
{
    QStringList names;
    for (int n = 1; n <= kMaxConnections; ++n) {
        const QString section = ConnectionSection(n);
        const QString name = ReadIni(iniFile, section, QStringLiteral("Name"), QString());
        if (!name.isEmpty()) {
            names << name;
        } else if (mode == ListingMode::Login) {
            if (n == 1)
                names << QStringLiteral("KONEKSI_01 Empty");
            else
                EraseIniSection(iniFile, section);
        }
    }
    return names;
}

QList<ConnectionEntry> ConnectionEntries(const QString& iniFile)
{
    QList<ConnectionEntry> entries;
    for (int n = 1; n <= kMaxConnections; ++n) {
        const QString section = ConnectionSection(n);
        const QString name = ReadIni(iniFile, section, QStringLiteral("Name"), QString());
        if (!name.isEmpty())
            entries.append({section, name});
    }
    return entries;
}

int FirstFreeConnection(const QString& iniFile)
{
    for (int n = 1; n <= kMaxConnections; ++n) {
        const QString section = ConnectionSection(n);
        // For example, a KONEKSI_01 holding only other keys and no Name is not free, so the result
        // is 02 when 02 has no Name.
        const bool free = n == 1 ? !IniSectionHasKeys(iniFile, section)
                                 : ReadIni(iniFile, section, QStringLiteral("Name"), QString()).isEmpty();
        if (free)
            return n;
    }
    // Section numbers start at 1, so 0 cannot be mistaken for a section.
    return 0;
}

QStringList CleanUpConfigurationAtStart(const QString& iniFile)
{
    // Listing runs first, so nameless sections 02-25 are erased before the legacy keys are
    // removed. Name is never among the deleted keys, so the returned list stays accurate.
    const QStringList list = ListConnections(iniFile, ListingMode::Login);
    static const char* const oldKeys[] = {"DbKRVN", "DbKRVN_SYS", "VASKO_SYS"};
    for (int n = 1; n <= kMaxConnections; ++n) {
        // DeleteIniKey returns without rewriting when the section or key is absent, so most of
        // these 75 calls only read the file.
        for (const char* key : oldKeys)
            DeleteIniKey(iniFile, ConnectionSection(n), QString::fromLatin1(key));
    }
    const QString configuration = QStringLiteral("Configuration");
    for (const char* key : oldKeys)
        DeleteIniKey(iniFile, configuration, QString::fromLatin1(key));
    DeleteIniKey(iniFile, configuration, QStringLiteral("DatabaseName"));
    DeleteIniKey(iniFile, configuration, QStringLiteral("Host"));
    EraseIniSection(iniFile, QStringLiteral("SID"));
    return list;
}

} // namespace tvx

namespace tvx {

QString UnreadableConnectionSetting(const QString& iniFile, const QString& section)
{
    // UserName is tried before Password, so when both fail, UserName is the one reported.
    for (const QString& key : {QStringLiteral("UserName"), QStringLiteral("Password")}) {
        const QString stored = ReadIni(iniFile, section, key, QString());
        if (IsBlank(stored))
            continue;
        try {
            // The decrypted text is discarded; only whether CipherError is thrown matters. Other
            // exceptions propagate to the caller.
            DecryptText(stored);
        } catch (const CipherError&) {
            return key;
        }
    }
    return QString();
}

QString UnreadableSettingMessage(const QString& section, const QString& key)
{
    // The key appears twice in the message: once as the unreadable value and once as the value to
    // re-enter. The two sentences are separated by CR LF.
    return QStringLiteral("Maaf, setting ") + key + QStringLiteral(" pada koneksi [") + section +
           QStringLiteral("] tidak dapat dibaca (bukan hasil enkripsi aplikasi ini).\r\n"
                          "Silakan isi ulang ") +
           key + QStringLiteral(" di Setting Koneksi...!");
}

} // namespace tvx
