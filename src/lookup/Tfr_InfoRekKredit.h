#pragma once

#include "shell/Tfr_new_template.h"

#include "foundation/db/Query.h"

class QAction;
class QDateEdit;
class QLabel;
class QLineEdit;

namespace tvx {

class KeyValueList;

// Read-only information on one loan account as of a date: customer, term,
// the account profile (left list) and the amounts with the auto-debit check
// (right list). Every lookup reads everything again.
class Tfr_InfoRekKredit : public Tfr_new_template {
    Q_OBJECT
public:
    explicit Tfr_InfoRekKredit(QWidget* parent = nullptr);

    QLineEdit* no_rekening;
    QAction* no_rekeningRightButton; // the picker button at the field's right
    QDateEdit* per_tgl;
    QLabel* nama_nasabah;
    QLabel* alamat_nasabah;
    QLabel* jkw_periode;
    KeyValueList* ValueListKre;
    KeyValueList* ValueListKreKolek;

    Query MyQInfoKre;
    Query MyQTemp;

public slots:
    void FormShow() override;
    void per_tglChange();
    void no_rekeningExit();
    void no_rekeningRightButtonClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void lookup();
    void clearLabels();
};

} // namespace tvx
