#pragma once

#include "HistoryStore.h"

#include "shell/GridScreen.h"

class QDateEdit;
class QLineEdit;
class QPushButton;
class QStandardItemModel;

namespace tvx {

// The change history: every approved support change recorded in the core
// database, filtered by period, RFM, table and officer, with the changed
// fields of the current change (old >> new) below. From here a change is
// certified (PDF), verified against its hash and seal, and undone through
// the same approval and execution as any change.
class Tfr_RiwayatPerubahan : public GridScreen {
    Q_OBJECT
public:
    explicit Tfr_RiwayatPerubahan(QWidget* parent = nullptr);

    Query& MyQRiwayatPerubahan;
    QDateEdit* tgl_awal;
    QDateEdit* tgl_akhir;
    QLineEdit* no_rfm;
    QLineEdit* nama_tabel;
    QLineEdit* petugas;
    DataGrid* GridDetail;
    QPushButton* bt_cetak;
    QPushButton* bt_cetak_rfm;
    QPushButton* bt_verifikasi;
    QPushButton* bt_batalkan;

    // Folder the certificates are written to (the program's folder +
    // "/Sertifikat" unless set).
    QString CertificateFolder;
    // The file the last certificate went to.
    QString LastCertificate;

    // The current row's change, read again from the database.
    StoredChange CurrentChange();

public slots:
    void bt_cetakClick();
    void bt_cetak_rfmClick();
    void bt_verifikasiClick();
    void bt_batalkanClick();
    void ShowDetail();

protected:
    void PrepareQuery() override;
    void QueryOpened() override;

private:
    QString currentReference() const;
    void printCertificate(const QList<StoredChange>& changes, const QString& name);

    QStandardItemModel* m_detail;
};

} // namespace tvx
