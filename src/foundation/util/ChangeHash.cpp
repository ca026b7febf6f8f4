#include "ChangeHash.h"

#include <QCryptographicHash>

namespace tvx {

QString ChangeHash(const QString& server, const QString& database, const QString& script)
{
    const QString joined = server + u'\n' + database + u'\n' + script;
    return QString::fromLatin1(
        QCryptographicHash::hash(joined.toUtf8(), QCryptographicHash::Sha256).toHex());
}

QString ShortChangeHash(const QString& hash) { return hash.left(12); }

} // namespace tvx
