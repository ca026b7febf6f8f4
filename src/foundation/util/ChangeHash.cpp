/*
 * Builds the canonical, length-prefixed byte encoding of an approved change and hashes it with
 * SHA-256. AppendField is the only framing step, so every part is framed the same way, including
 * the statement count.
 */
#include "ChangeHash.h"

#include <QCryptographicHash>

namespace tvx {
void AppendField(QByteArray& out, const QByteArray& bytes)
{
    // The prefix counts bytes, not characters: "é" as UTF-8 gives "2:" followed by its two bytes.
    out += QByteArray::number(bytes.size());
    out += ':';
    out += bytes;
}

QStringList ApprovedChange::texts() const
{
    QStringList out;
    for (const ApprovedStatement& s : statements)
        out << s.text;
    return out;
}

QList<qint64> ApprovedChange::rows() const
{
    QList<qint64> out;
    for (const ApprovedStatement& s : statements)
        out << s.rows;
    return out;
}

QByteArray ApprovedChangeEncoding(const ApprovedChange& change)
{
    QByteArray out;
    AppendField(out, QByteArrayLiteral("tvx-change-1"));
    AppendField(out, change.server.toUtf8());
    AppendField(out, change.database.toUtf8());
    AppendField(out, QByteArray::number(change.statements.size()));
    for (const ApprovedStatement& s : change.statements) {
        AppendField(out, s.text.toUtf8());
        AppendField(out, QByteArray::number(s.rows));
    }
    return out;
}

QString ChangeHash(const ApprovedChange& change)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(ApprovedChangeEncoding(change), QCryptographicHash::Sha256).toHex());
}

// Twelve hex digits, which are 48 of the hash's 256 bits.
QString ShortChangeHash(const QString& hash) { return hash.left(12); }

} // namespace tvx
