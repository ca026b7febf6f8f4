#pragma once

#include "HistoryStore.h"

#include <QDateTime>
#include <QList>
#include <QString>

// The change certificate: a PDF page set naming, for one change or every
// change of an RFM, the bank and office, the RFM, officer and approver,
// the times, server and database, the script with its hash and seal, the
// rows per statement and the old >> new values.
namespace tvx {

struct CertificateHeader {
    QString bank;
    QString office;
    QDateTime printedAt;
    QString printedBy;
};

QString CertificateHtml(const QList<StoredChange>& changes, const CertificateHeader& header);
// False when the file cannot be written.
bool WriteCertificatePdf(const QString& path, const QList<StoredChange>& changes, const CertificateHeader& header);

} // namespace tvx
