/*
 * Lists the change history of the core database in a filterable grid, with the selected change's
 * field-by-field old >> new values in a detail grid below. PrepareQuery turns the period, RFM,
 * table and officer filters into the WHERE macro of the grid's query, and each change of grid row
 * calls ShowDetail. Every action reloads the selected change from the database through
 * CurrentChange, using only the reference of the current grid row. The footer buttons print PDF
 * certificates, verify a change against its approval, or send an undo through the same approval
 * and execution path as any support change.
 */
#include "Tfr_RiwayatPerubahan.h"

#include "ChangeCertificate.h"
#include "ChangeUndo.h"
#include "HistoryRecord.h"

#include "foundation/config/Session.h"
#include "foundation/db/ServerClock.h"
#include "foundation/db/SqlExec.h"
#include "foundation/db/Tdm_bpr1.h"
#include "foundation/util/Notices.h"
#include "foundation/util/PcFacts.h"
#include "foundation/util/SqlQuote.h"
#include "foundation/util/Text.h"
#include "support/SupportSaveRun.h"
#include "widgets/DataGrid.h"

#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace tvx {
namespace {

// The SQL keeps &WHERE, &ORDER and &LIMIT macros. ORDER is fixed here to newest first, with the
// reference breaking ties, and PrepareQuery fills WHERE before each open.
GridScreenDefinition definition()
{
    GridScreenDefinition d;
    d.caption = QStringLiteral("Riwayat Perubahan");
    d.queryName = QStringLiteral("MyQRiwayatPerubahan");
    d.sql = QStringLiteral(
        "SELECT c.reference, c.no_rfm, c.rfm_subject, CONCAT(c.server_name, ' / ', c.db_name) AS server_db, "
        "c.tabel, c.aksi, c.officer, IFNULL(u.nama, c.decider_id) AS decider, c.requested_at, c.executed_at, "
        "c.change_hash, c.statement_rows, c.undo_of\nFROM tvx_change c\n"
        "LEFT JOIN `user` u ON u.user_id = c.decider_id\n&WHERE\n&ORDER\n&LIMIT");
    d.macros = {{QStringLiteral("ORDER"), QStringLiteral("ORDER BY c.executed_at DESC, c.reference DESC")}};
    // reference is the column currentReference later reads back to load a change.
    d.keyField = QStringLiteral("reference");
    d.frozenFirstColumn = true;
    const QString time = QStringLiteral("dd/MM/yyyy HH:mm:ss");
    const QList<QPair<const char*, const char*>> columns = {{"reference", "Referensi"},
                                                            {"no_rfm", "No. RFM"},
                                                            {"rfm_subject", "Subject RFM"},
                                                            {"server_db", "Server / Database"},
                                                            {"tabel", "Tabel"},
                                                            {"aksi", "Aksi"},
                                                            {"officer", "Petugas"},
                                                            {"decider", "Otorisator"},
                                                            {"requested_at", "Waktu Permintaan"},
                                                            {"executed_at", "Waktu Eksekusi"},
                                                            {"change_hash", "Hash"},
                                                            {"statement_rows", "Baris per Statement"},
                                                            {"undo_of", "Membatalkan"}};
    for (const auto& [field, title] : columns) {
        GridScreenColumn c;
        c.field = QString::fromLatin1(field);
        c.title = QString::fromLatin1(title);
        // Columns ending in _at get the date-time display format, and the hash and RFM subject get
        // wider columns.
        if (c.field.endsWith(u"_at"))
            c.format = time;
        if (c.field == u"change_hash" || c.field == u"rfm_subject")
            c.width = 220;
        d.columns << c;
    }
    // The first column, reference, carries a count of the listed changes in its footer.
    d.columns.first().footer = FooterKind::Count;
    return d;
}

// Trimmed, so a filter of only spaces counts as empty.
QString filterText(const QLineEdit* edit) { return edit->text().trimmed(); }

} // namespace

Tfr_RiwayatPerubahan::Tfr_RiwayatPerubahan(QWidget* parent)
    : GridScreen(definition(), parent),
      MyQRiwayatPerubahan(Dataset())
{
    // The period defaults to the 30 days ending today by Now().
    const QDate today = Now().date();
    tgl_awal = new QDateEdit(today.addDays(-30));
    tgl_akhir = new QDateEdit(today);
    for (QDateEdit* e : {tgl_awal, tgl_akhir}) {
        e->setCalendarPopup(true);
        e->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    }
    tgl_awal->setObjectName(QStringLiteral("tgl_awal"));
    tgl_akhir->setObjectName(QStringLiteral("tgl_akhir"));
    no_rfm = new QLineEdit;
    no_rfm->setObjectName(QStringLiteral("no_rfm"));
    nama_tabel = new QLineEdit;
    nama_tabel->setObjectName(QStringLiteral("nama_tabel"));
    petugas = new QLineEdit;
    petugas->setObjectName(QStringLiteral("petugas"));
    // Pressing Enter in any text filter reopens or refreshes the grid, as the Tampilkan button
    // does.
    for (QLineEdit* e : {no_rfm, nama_tabel, petugas}) {
        e->setMaximumWidth(160);
        connect(e, &QLineEdit::returnPressed, this, &GridScreen::OpenOrRefresh);
    }
    AddFilter(QStringLiteral("Periode"), tgl_awal);
    AddFilter(QStringLiteral("s/d"), tgl_akhir);
    AddFilter(QStringLiteral("No. RFM"), no_rfm);
    AddFilter(QStringLiteral("Tabel"), nama_tabel);
    AddFilter(QStringLiteral("Petugas"), petugas);
    auto* show = new QPushButton(QStringLiteral("Tampilkan"));
    show->setObjectName(QStringLiteral("bt_tampilkan"));
    connect(show, &QPushButton::clicked, this, &GridScreen::OpenOrRefresh);
    AddFilter(QString(), show);

    auto* caption = new QLabel(QStringLiteral("Rincian perubahan (nilai lama >> nilai baru)"), PanelContent);
    GridDetail = new DataGrid(PanelContent);
    GridDetail->setObjectName(QStringLiteral("GridDetail"));
    GridDetail->setReadOnly(true);
    GridDetail->setFilterRowVisible(false);
    // The seven columns follow the order in which ShowDetail fills them from a FieldChange.
    m_detail = new QStandardItemModel(0, 7, this);
    m_detail->setHorizontalHeaderLabels({QStringLiteral("No."), QStringLiteral("Tabel"), QStringLiteral("Aksi"),
                                         QStringLiteral("Key"), QStringLiteral("Kolom"), QStringLiteral("Nilai Lama"),
                                         QStringLiteral("Nilai Baru")});
    GridDetail->setModel(m_detail);
    // This cast expects PanelContent's layout to be a QVBoxLayout. The main grid and the detail
    // share the height 3 to 2.
    auto* content = static_cast<QVBoxLayout*>(PanelContent->layout());
    content->setStretchFactor(Grid, 3);
    content->addWidget(caption);
    content->addWidget(GridDetail, 2);

    bt_cetak = new QPushButton(QStringLiteral("Cetak Sertifikat"));
    bt_cetak->setObjectName(QStringLiteral("bt_cetak"));
    bt_cetak_rfm = new QPushButton(QStringLiteral("Cetak Sertifikat RFM"));
    bt_cetak_rfm->setObjectName(QStringLiteral("bt_cetak_rfm"));
    bt_verifikasi = new QPushButton(QStringLiteral("Verifikasi"));
    bt_verifikasi->setObjectName(QStringLiteral("bt_verifikasi"));
    bt_batalkan = new QPushButton(QStringLiteral("Batalkan Perubahan"));
    bt_batalkan->setObjectName(QStringLiteral("bt_batalkan"));
    for (QPushButton* b : {bt_cetak, bt_cetak_rfm, bt_verifikasi, bt_batalkan})
        AddFooterButton(b, false);
    connect(bt_cetak, &QPushButton::clicked, this, &Tfr_RiwayatPerubahan::bt_cetakClick);
    connect(bt_cetak_rfm, &QPushButton::clicked, this, &Tfr_RiwayatPerubahan::bt_cetak_rfmClick);
    connect(bt_verifikasi, &QPushButton::clicked, this, &Tfr_RiwayatPerubahan::bt_verifikasiClick);
    connect(bt_batalkan, &QPushButton::clicked, this, &Tfr_RiwayatPerubahan::bt_batalkanClick);
    // Moving to another row reloads the detail for that row's change.
    connect(Grid, &DataGrid::currentSourceRowChanged, this, &Tfr_RiwayatPerubahan::ShowDetail);
}

// Raises DbError with a readable message when the history tables are missing from the core
// database, then rebuilds the WHERE macro from the filters.
void Tfr_RiwayatPerubahan::PrepareQuery()
{
    // Named plainly rather than as the server's missing-table error.
    if (!ChangeHistoryInstalled(DatasetConnection(), Var().CoreDatabase))
        throw DbError(0, QStringLiteral("Riwayat perubahan belum dipasang pada database ") + Var().CoreDatabase +
                             QStringLiteral(" (scripts/install-change-history)...!"));
    // The end day is included. The upper bound is midnight after tgl_akhir, compared with <, so an
    // end day of the 3rd lists changes up to but not including the 4th.
    QStringList where;
    where << QStringLiteral("c.executed_at >= ") + QuotedStr(tgl_awal->date().toString(u"yyyy-MM-dd")) +
                 QStringLiteral(" AND c.executed_at < ") +
                 QuotedStr(tgl_akhir->date().addDays(1).toString(u"yyyy-MM-dd"));
    // RFM and officer must match exactly, while the table filter matches anywhere within tabel.
    if (!filterText(no_rfm).isEmpty())
        where << QStringLiteral("c.no_rfm = ") + QuotedStr(filterText(no_rfm));
    if (!filterText(nama_tabel).isEmpty())
        where << QStringLiteral("c.tabel LIKE ") + QuotedStr(u'%' + filterText(nama_tabel) + u'%');
    if (!filterText(petugas).isEmpty())
        where << QStringLiteral("c.officer = ") + QuotedStr(filterText(petugas));
    MyQRiwayatPerubahan.setMacro(QStringLiteral("WHERE"),
                                 QStringLiteral("WHERE ") + where.join(QStringLiteral(" AND ")));
}

// After each open the detail follows the grid's current row, which may differ from the one shown
// before.
void Tfr_RiwayatPerubahan::QueryOpened() { ShowDetail(); }

// Empty when no row is current or the dataset is closed.
QString Tfr_RiwayatPerubahan::currentReference() const
{
    const int row = Grid->currentSourceRow();
    if (row < 0 || !MyQRiwayatPerubahan.isActive())
        return QString();
    return MyQRiwayatPerubahan.value(row, MyQRiwayatPerubahan.fieldIndex(QStringLiteral("reference"))).toString();
}

// An empty reference returns an empty change, with found() false, without any query. Otherwise the
// full record is reloaded, so each action sees the database's state rather than the grid's.
StoredChange Tfr_RiwayatPerubahan::CurrentChange()
{
    const QString reference = currentReference();
    if (reference.isEmpty())
        return {};
    return LoadChange(DatasetConnection(), Var().CoreDatabase, reference);
}

void Tfr_RiwayatPerubahan::ShowDetail()
{
    // Clearing first means a failed or empty load leaves no rows of the previous change.
    m_detail->removeRows(0, m_detail->rowCount());
    StoredChange change;
    try {
        change = CurrentChange();
    } catch (const DbError& e) {
        // A load error is shown as a warning and the detail stays empty.
        ShowNotice(NoticeWarning, e.message());
        return;
    }
    for (const FieldChange& f : FieldChanges(change)) {
        QList<QStandardItem*> items;
        for (const QString& text :
             {QString::number(f.statementNo), f.table, f.action, f.key, f.field, f.oldValue, f.newValue})
            items << new QStandardItem(text);
        m_detail->appendRow(items);
    }
    GridDetail->fitColumns();
}

void Tfr_RiwayatPerubahan::printCertificate(const QList<StoredChange>& changes, const QString& name)
{
    VaskosoftVAR& v = Var();
    // Certificates go to CertificateFolder, or to Sertifikat under the application directory when
    // that is empty. mkpath creates the folder if it is missing.
    const QString folder = CertificateFolder.isEmpty() ? v.AppDir + QStringLiteral("/Sertifikat") : CertificateFolder;
    QDir().mkpath(folder);
    QString safe = name;
    // Every character other than a letter, digit, dot, underscore or hyphen becomes an underscore,
    // so RFM-A/B gives Sertifikat-RFM-A_B.pdf inside the folder.
    safe.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9._-]")), QStringLiteral("_"));
    const QString path = folder + QStringLiteral("/Sertifikat-") + safe + QStringLiteral(".pdf");
    CertificateHeader header;
    header.bank = v.CompanyName;
    try {
        // The office shows as code - name. If the name lookup fails, the code alone is used and
        // the certificate is still written.
        header.office = v.UserOffice + QStringLiteral(" - ") +
                        GetValueCore(QStringLiteral("SELECT nama_kantor FROM ") + v.CoreDatabase +
                                     QStringLiteral(".app_kode_kantor WHERE kode_kantor = ") + QuotedStr(v.UserOffice));
    } catch (const DbError&) {
        header.office = v.UserOffice;
    }
    header.printedAt = ServerNow();
    header.printedBy = v.UserLogin;
    if (!WriteCertificatePdf(path, changes, header)) {
        ShowNotice(NoticeWarning, QStringLiteral("Sertifikat tidak dapat disimpan ke ") + path + QStringLiteral(" !"));
        return;
    }
    // LastCertificate is set only once the PDF has been written.
    LastCertificate = path;
    ShowNotice(NoticeInformation, QStringLiteral("Sertifikat disimpan di ") + QDir::toNativeSeparators(path));
}

void Tfr_RiwayatPerubahan::bt_cetakClick()
{
    try {
        const StoredChange change = CurrentChange();
        if (!change.found()) {
            ShowNotice(NoticeWarning, QStringLiteral("Tidak ada data...!"));
            return;
        }
        printCertificate({change}, change.reference);
    } catch (const DbError& e) {
        ShowNotice(NoticeWarning, e.message());
    }
}

// Prints every change recorded under the selected change's RFM in one certificate named after that
// RFM, oldest first, loading each change in full.
void Tfr_RiwayatPerubahan::bt_cetak_rfmClick()
{
    try {
        const StoredChange current = CurrentChange();
        if (!current.found()) {
            ShowNotice(NoticeWarning, QStringLiteral("Tidak ada data...!"));
            return;
        }
        QList<StoredChange> changes;
        for (const QString& ref : ChangesOfRfm(DatasetConnection(), Var().CoreDatabase, current.rfm))
            changes << LoadChange(DatasetConnection(), Var().CoreDatabase, ref);
        printCertificate(changes, QStringLiteral("RFM-") + current.rfm);
    } catch (const DbError& e) {
        ShowNotice(NoticeWarning, e.message());
    }
}

void Tfr_RiwayatPerubahan::bt_verifikasiClick()
{
    try {
        const StoredChange change = CurrentChange();
        if (!change.found()) {
            ShowNotice(NoticeWarning, QStringLiteral("Tidak ada data...!"));
            return;
        }
        const Verification verdict = VerifyChange(DatasetConnection(), Var().CoreDatabase, change);
        // The verdict shows as information when it passes and as a warning otherwise.
        ShowNotice(verdict.ok() ? NoticeInformation : NoticeWarning, VerificationText(change, verdict));
    } catch (const DbError& e) {
        ShowNotice(NoticeWarning, e.message());
    }
}

// Builds a reverse change for the selected change and sends it through approval. Each check below
// ends the action with a notice before anything is requested.
void Tfr_RiwayatPerubahan::bt_batalkanClick()
{
    VaskosoftVAR& v = Var();
    StoredChange change;
    UndoPlan plan;
    try {
        change = CurrentChange();
        if (!change.found()) {
            ShowNotice(NoticeWarning, QStringLiteral("Tidak ada data...!"));
            return;
        }
        // The undo is prepared and run on the core connection, so a change recorded for another
        // database is refused.
        if (change.database != v.CoreDatabase) {
            ShowNotice(NoticeWarning, QStringLiteral("Perubahan ini dibuat pada database ") + change.database +
                                          QStringLiteral(", bukan ") + v.CoreDatabase + QStringLiteral("...!"));
            return;
        }
        // Any non-empty text from UndoRefusal ends the action and is shown as it is.
        if (const QString refused = UndoRefusal(DatasetConnection(), v.CoreDatabase, change, v.UserId);
            !refused.isEmpty()) {
            ShowNotice(NoticeWarning, refused);
            return;
        }
        // ComposeUndo's refusal and drift are checked after the database work, outside the try.
        // Drift is reported through DriftText.
        plan = ComposeUndo(DatasetConnection(), change);
    } catch (const DbError& e) {
        ShowNotice(NoticeWarning, e.message());
        return;
    }
    if (!plan.refusal.isEmpty()) {
        ShowNotice(NoticeWarning, plan.refusal);
        return;
    }
    if (!plan.drift.isEmpty()) {
        ShowNotice(NoticeWarning, DriftText(change, plan.drift));
        return;
    }
    // Nothing is prepared or requested until the user confirms.
    if (!ShowNotice(NoticeQuestion,
                    QStringLiteral("Yakin membatalkan perubahan ") + change.reference + QStringLiteral(" ?")))
        return;
    // The undo is fingerprinted like any change: its hash goes into the
    // request and is checked again before it runs.
    Change save = plan.undo;
    // A false result from PrepareSupportChange ends the action with nothing requested.
    if (!PrepareSupportChange(save, CoreConnection()))
        return;
    AuthorisedRequest request = SupportApprovalRequest(save);
    SupportExecution& e = request.execution;
    const QString name = QStringLiteral("Batalkan Perubahan ") + change.reference;
    // The title is cut to 200 characters, so a long RFM subject is truncated.
    request.title = LeftStr(name + QStringLiteral(", No. RFM=") + change.rfm + u' ' + change.rfmSubject, 200);
    e.transaction = name;
    e.description = name + u' ' + save.actions;
    e.caption = QStringLiteral("Permintaan Otorisasi ") + name + QStringLiteral(" (") + save.actions + u')';
    e.memo = name + QStringLiteral(" (") + save.actions + u')';
    // The screen's object name goes into the request as its menu code.
    e.menuCode = objectName();
    Change approved = RunAuthorisedExecution(request);
    // When the request comes back unapproved, nothing runs.
    if (!approved.approved())
        return;
    // The change returned by the approval is run, not the locally prepared one. A false result
    // ends the action without the success notice.
    const ScriptResult run = RunApprovedSupportChange(approved, e, nullptr);
    if (!run)
        return;
    ShowNotice(NoticeInformation, QStringLiteral("Perubahan ") + change.reference +
                                      QStringLiteral(" telah dibatalkan...\r\n\r\n") +
                                      QString::number(run.rowsAffected) + QStringLiteral(" row(s) affected"));
    // The grid is refreshed so it shows the history as it now stands.
    OpenOrRefresh();
}

} // namespace tvx
