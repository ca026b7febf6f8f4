/*
 * Turns stored changes into one HTML certificate. Each change gets a heading, a table of labelled
 * fields with its approvals, hash and seal, then a table of its statements with their row counts,
 * then a table of old and new field values, and finally a line giving when and by whom it was
 * printed. CertificateHtml joins the changes with a page break between them. WriteCertificatePdf
 * renders that HTML through a QTextDocument onto an A4 PDF. Every value from a change or header
 * passes through esc before it enters the markup.
 */
#include "ChangeCertificate.h"

#include <QFile>
#include <QFont>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextDocument>

namespace tvx {
namespace {

// Escaping keeps values holding "<" or "&" from being read as markup in the document.
QString esc(const QString& s) { return s.toHtmlEscaped(); }

// Builds one two-cell table row, with the bold label taking 28% of the width and the escaped value
// beside it.
QString line(const QString& label, const QString& value)
{
    return QStringLiteral("<tr><td width=\"28%\"><b>") + esc(label) + QStringLiteral("</b></td><td>") + esc(value) +
           QStringLiteral("</td></tr>");
}

// A fingerprint on one line, in a fixed-width face.
QString code(const QString& label, const QString& value)
{
    return QStringLiteral("<tr><td width=\"28%\"><b>") + esc(label) +
           QStringLiteral("</b></td><td style=\"font-family:'DejaVu Sans Mono',monospace; font-size:7pt\">") +
           esc(value) + QStringLiteral("</td></tr>");
}

QString changeHtml(const StoredChange& c, const CertificateHeader& h)
{
    QString html;
    html += QStringLiteral("<h2 align=\"center\">SERTIFIKAT PERUBAHAN DATA</h2>");
    html += QStringLiteral("<p align=\"center\">") + esc(h.bank) + QStringLiteral("<br/>") + esc(h.office) +
            QStringLiteral("</p>");
    html += QStringLiteral("<table width=\"100%\" cellspacing=\"0\" cellpadding=\"3\" border=\"0\">");
    html += line(QStringLiteral("Referensi"), c.reference);
    // An empty approval id is printed as "-", so the row is never blank.
    html += line(QStringLiteral("Otorisasi"), c.approvalId.isEmpty() ? QStringLiteral("-") : c.approvalId);
    html += line(QStringLiteral("No. RFM"), c.rfm + QStringLiteral(" - ") + c.rfmSubject);
    html += line(QStringLiteral("Petugas"), c.officer + QStringLiteral(" (") + c.officerId + u')');
    // With no decider name, the id appears both as the name and in parentheses.
    html += line(QStringLiteral("Pemberi Otorisasi"),
                 (c.deciderName.isEmpty() ? c.deciderId : c.deciderName) + QStringLiteral(" (") + c.deciderId + u')');
    // A change of a critical table: both approvals, each with the hash it
    // covered.
    for (const QString& approval : c.approvals) {
        // Each approval is a "|"-separated string. Field 0 goes into the label, 1 is the request,
        // 3 is the name with 2 as its fallback and id, and 4 is the hash. QStringList::value gives
        // an empty string for a missing field, so a short entry prints blanks instead of failing.
        // The hash is compared with the change's own hash to mark the row as matching or not.
        const QStringList a = approval.split(u'|');
        html += line(QStringLiteral("Persetujuan ") + a.value(0),
                     QStringLiteral("permintaan ") + a.value(1) + QStringLiteral(", ") +
                         (a.value(3).isEmpty() ? a.value(2) : a.value(3)) + QStringLiteral(" (") + a.value(2) +
                         QStringLiteral("), hash ") + a.value(4) +
                         (a.value(4) == c.hash ? QStringLiteral(" (sama)") : QStringLiteral(" (BERBEDA)")));
    }
    html += line(QStringLiteral("Waktu Permintaan"), c.requestedAt);
    html += line(QStringLiteral("Waktu Eksekusi"), c.executedAt);
    html += line(QStringLiteral("Server / Database"), c.server + QStringLiteral(" / ") + c.database);
    html += line(QStringLiteral("Tabel"), c.table);
    html += line(QStringLiteral("Aksi"), c.actions);
    html +=
        line(QStringLiteral("Baris per Statement"), c.statementRows.isEmpty() ? QStringLiteral("-") : c.statementRows);
    if (!c.undoOf.isEmpty())
        html += line(QStringLiteral("Membatalkan"), c.undoOf);
    if (!c.undoneBy.isEmpty())
        html += line(QStringLiteral("Dibatalkan oleh"), c.undoneBy);
    html += code(QStringLiteral("Hash (SHA-256)"), c.hash);
    // An empty seal is printed as a plain line carrying kNotTamperEvident. A present seal is
    // printed in the fixed-width face.
    if (c.seal.isEmpty())
        html += line(QStringLiteral("Segel Rekaman"), QStringLiteral("tidak ada: ") + kNotTamperEvident);
    else
        html += code(QStringLiteral("Segel Rekaman (HMAC gate)"), c.seal);
    html += QStringLiteral("</table>");
    // The statements exactly as they ran, each with the rows it had to change.
    html += QStringLiteral("<h3>Statement</h3><table width=\"100%\" cellspacing=\"0\" cellpadding=\"3\" border=\"1\">"
                           "<tr><th>No.</th><th>Statement</th><th>Baris</th></tr>");
    // Statements are numbered from 1. CRLF is turned into LF before escaping, so pre-wrap shows
    // one break per line. A negative row count is printed as text saying it was not checked.
    for (qsizetype i = 0; i < c.statements.size(); ++i) {
        const ApprovedStatement& st = c.statements.at(i);
        html +=
            QStringLiteral("<tr><td>") + QString::number(i + 1) +
            QStringLiteral("</td><td style=\"font-family:monospace; font-size:7pt; white-space:pre-wrap\">") +
            esc(QString(st.text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"))) + QStringLiteral("</td><td>") +
            (st.rows < 0 ? QStringLiteral("tidak diperiksa") : QString::number(st.rows)) + QStringLiteral("</td></tr>");
    }
    html += QStringLiteral("</table>");
    html += QStringLiteral("<h3>Nilai Lama &gt;&gt; Nilai Baru</h3>");
    html += QStringLiteral("<table width=\"100%\" cellspacing=\"0\" cellpadding=\"3\" border=\"1\">"
                           "<tr><th>No.</th><th>Aksi</th><th>Key</th><th>Kolom</th><th>Nilai Lama</th>"
                           "<th>Nilai Baru</th></tr>");
    // One table row per FieldChange that FieldChanges derives from the change, each field escaped.
    for (const FieldChange& f : FieldChanges(c)) {
        html += QStringLiteral("<tr><td>") + QString::number(f.statementNo) + QStringLiteral("</td><td>") +
                esc(f.action) + QStringLiteral("</td><td>") + esc(f.key) + QStringLiteral("</td><td>") + esc(f.field) +
                QStringLiteral("</td><td>") + esc(f.oldValue) + QStringLiteral("</td><td>") + esc(f.newValue) +
                QStringLiteral("</td></tr>");
    }
    html += QStringLiteral("</table>");
    // The print time is formatted as day/month/year with 24-hour time.
    html += QStringLiteral("<p style=\"font-size:8pt\">Dicetak ") + esc(h.printedAt.toString(u"dd/MM/yyyy HH:mm:ss")) +
            QStringLiteral(" oleh ") + esc(h.printedBy) +
            QStringLiteral(". Keaslian dapat diperiksa dengan Verifikasi pada layar Riwayat Perubahan.</p>");
    return html;
}

} // namespace

// All changes go into one HTML body. A page break is inserted before every change except the
// first, so each change starts on its own page.
QString CertificateHtml(const QList<StoredChange>& changes, const CertificateHeader& header)
{
    QString html = QStringLiteral("<html><body>");
    for (qsizetype i = 0; i < changes.size(); ++i) {
        if (i > 0)
            html += QStringLiteral("<div style=\"page-break-before:always\"></div>");
        html += changeHtml(changes.at(i), header);
    }
    html += QStringLiteral("</body></html>");
    return html;
}

bool WriteCertificatePdf(const QString& path, const QList<StoredChange>& changes, const CertificateHeader& header)
{
    // Opening the path for writing first makes the function return false before any rendering when
    // the file cannot be written. QFile's WriteOnly truncates any existing file there.
    QFile probe(path);
    if (!probe.open(QIODevice::WriteOnly))
        return false;
    probe.close();
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
    // Page size, 15 mm margins and 300 dpi are set before printing, so the document lays out on
    // the writer's A4 page.
    writer.setResolution(300);
    writer.setTitle(QStringLiteral("Sertifikat Perubahan Data"));
    writer.setCreator(QStringLiteral("TVX Support"));
    QTextDocument doc;
    // Without ligatures, so that "ff" and "fi" stay letters that a search
    // in the PDF (or pdftotext) finds.
    QFont font(QStringLiteral("DejaVu Sans"), 9);
    font.setStyleStrategy(QFont::PreferNoShaping);
    doc.setDefaultFont(font);
    doc.setHtml(CertificateHtml(changes, header));
    doc.print(&writer);
    return true;
}

} // namespace tvx
