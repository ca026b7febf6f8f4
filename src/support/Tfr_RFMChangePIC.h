#pragma once

#include "shell/Tfr_new_template.h"

#include "foundation/db/Query.h"

class QComboBox;
class QLineEdit;

namespace tvx {

// Reassigns one RFM ticket to another person in charge. The update carries
// the old PIC in its condition: a ticket someone else reassigned meanwhile
// stays as it is, and the user is told so. Tag: 1 open, 2 reassigned,
// 3 closed because the ticket had been reassigned by someone else.
class Tfr_RFMChangePIC : public Tfr_new_template {
    Q_OBJECT
public:
    explicit Tfr_RFMChangePIC(QWidget* parent = nullptr);

    Query MyQUserPIC;
    QLineEdit* no_rfm;
    QLineEdit* pic_lama;
    QComboBox* cb_userPIC;
    QPushButton* bt_save;

    // Selects the PIC by user_id (the caller's current assign_to).
    void SelectPic(const QString& userId);
    // Said of a ticket that has no PIC to change.
    static QString NoPicText(const QString& noRfm);

public slots:
    void FormShow() override;
    void bt_saveClick();

protected:
    bool FormCloseQuery() override;
};

} // namespace tvx
