#pragma once

#include <QString>
#include <QStringList>

// Phone notices to an official: a URL-encoded form posted to the bank's
// notification service (parameter "NEW_NOTIF_OTORISASI"), which forwards
// it to the phone whose token the user table keeps.
namespace tvx {

// fields: the caller's "name=value" lines; "token", "title" and "type" are
// appended. Returns false only when the request failed (or no service
// address is configured); true otherwise, also when nothing was sent
// (no token, PC offline). requestId is not used. Waits for the reply.
bool SendPushNotification(QStringList fields, const QString& addresseeUserId, const QString& requestId);

// The form body: each line's name and value URL-encoded, joined by "&".
QByteArray EncodeFormFields(const QStringList& fields);

// How long the request may take before it counts as failed.
inline constexpr int kPushTimeoutMs = 30000;

} // namespace tvx
