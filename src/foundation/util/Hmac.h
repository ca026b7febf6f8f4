#pragma once

#include <QByteArray>

namespace tvx {

// HMAC-SHA-256 (RFC 2104) of message under key, as raw bytes. The change
// history's seal is this over the record's canonical encoding; the approval
// gate computes the same in SQL.
QByteArray HmacSha256(const QByteArray& key, const QByteArray& message);

} // namespace tvx
