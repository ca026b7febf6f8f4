/*
 * A dialog that moves one RFM ticket in ticket_support.rfm_new_detail from its current PIC to
 * another active IT user. The caller fills no_rfm and pic_lama, calls SelectPic and runs the
 * dialog. FormShow then loads the candidate list and reselects the wanted user. Saving writes a
 * conditional UPDATE on the old PIC and reports through Tag: 2 when the ticket was reassigned, 3
 * when someone else had already moved it. The caller reads Tag after the dialog closes.
 */
#include "Tfr_RFMChangePIC.h"

#include "foundation/db/SqlExec.h"
#include "foundation/db/Tdm_bpr1.h"
#include "foundation/util/Notices.h"
#include "foundation/util/SqlQuote.h"
#include "foundation/util/Text.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

namespace tvx {

Tfr_RFMChangePIC::Tfr_RFMChangePIC(QWidget* parent)
    : Tfr_new_template(parent)
{
    setObjectName(QStringLiteral("fr_RFMChangePIC"));
    setWindowTitle(QStringLiteral("RFM - Change PIC"));
    resize(460, 200);
    MyQUserPIC.setObjectName(QStringLiteral("MyQUserPIC"));
    // The candidate list is read through MyCon2. The WHERE macro stays unset until FormShow fills
    // it.
    MyQUserPIC.setConnection(&CreateDataModule().MyCon2);
    MyQUserPIC.setSql(QStringLiteral("SELECT user_id, user_name, nama_lengkap\nFROM bpr_user\n&WHERE\n&ORDER"));
    MyQUserPIC.setMacro(QStringLiteral("ORDER"), QStringLiteral("ORDER BY user_name"));

    no_rfm = new QLineEdit;
    no_rfm->setObjectName(QStringLiteral("no_rfm"));
    no_rfm->setReadOnly(true);
    pic_lama = new QLineEdit;
    pic_lama->setObjectName(QStringLiteral("pic_lama"));
    pic_lama->setReadOnly(true);
    cb_userPIC = new QComboBox;
    cb_userPIC->setObjectName(QStringLiteral("cb_userPIC"));
    auto* form = new QFormLayout(PanelContent);
    form->setContentsMargins(16, 16, 16, 16);
    form->addRow(QStringLiteral("No. RFM"), no_rfm);
    form->addRow(QStringLiteral("Nama PIC Lama"), pic_lama);
    form->addRow(QStringLiteral("Nama PIC Baru"), cb_userPIC);

    bt_save = new QPushButton(QStringLiteral("Simpan"));
    bt_save->setObjectName(QStringLiteral("bt_save"));
    AddFooterButton(bt_save);
    btlb_Refresh->hide();
    btlb_Close->hide();
    connect(bt_save, &QPushButton::clicked, this, &Tfr_RFMChangePIC::bt_saveClick);
}

void Tfr_RFMChangePIC::SelectPic(const QString& userId)
{
    // The id is also stored on the combo because the list may still be empty here. FormShow
    // refills the combo and selects this value again. findData gives -1 for an unknown id, which
    // leaves nothing selected.
    cb_userPIC->setProperty("wantedPic", userId);
    cb_userPIC->setCurrentIndex(cb_userPIC->findData(userId));
}

void Tfr_RFMChangePIC::FormShow()
{
    // Candidates are IT-division users whose expiry date is after today and who are not blocked.
    MyQUserPIC.setMacro(QStringLiteral("WHERE"),
                        QStringLiteral("WHERE divisi_id='IT'  AND tgl_expired > CURDATE()   AND flg_block=0 "));
    try {
        MyQUserPIC.refresh();
    } catch (const DbError& e) {
        ShowNotice(NoticeWarning, e.message());
        return;
    }
    cb_userPIC->clear();
    const int id = MyQUserPIC.fieldIndex(QStringLiteral("user_id"));
    const int name = MyQUserPIC.fieldIndex(QStringLiteral("nama_lengkap"));
    for (int r = 0; r < MyQUserPIC.rowCount(); ++r)
        cb_userPIC->addItem(MyQUserPIC.text(r, name), MyQUserPIC.text(r, id));
    // If the wanted PIC is not an active candidate, the index becomes -1. Saving then does nothing
    // until someone is chosen.
    cb_userPIC->setCurrentIndex(cb_userPIC->findData(cb_userPIC->property("wantedPic")));
}

void Tfr_RFMChangePIC::bt_saveClick()
{
    if (cb_userPIC->currentIndex() < 0)
        return; // nobody chosen: there is nothing to write
    // pic_lama holds "id - full name" (for example "u01 - Budi"). The old id is the text before
    // the dash, trimmed, so "u01".
    const QString oldId = LeftStr(pic_lama->text(), PosOf(QStringLiteral("-"), pic_lama->text()) - 1).trimmed();
    // A ticket without a PIC has none to change: assigning it is the
    // ticketing application's step (the condition below would match no
    // ticket, and the outcome would read as someone else's reassignment).
    if (oldId.isEmpty()) {
        ShowNotice(NoticeWarning, NoPicText(no_rfm->text()));
        return;
    }
    // The user must confirm. Answering no leaves the dialog open with nothing written.
    if (!ShowNotice(NoticeQuestion, QStringLiteral("Yakin merubah PIC RFM (") + no_rfm->text() +
                                        QStringLiteral(") ke ") + cb_userPIC->currentText() + QStringLiteral(" ?")))
        return;
    const QString newId = cb_userPIC->currentData().toString();
    // The condition includes the old PIC, so the update changes the row only if it is still
    // assigned to oldId. Both values are quoted with QuotedStr.
    const QString sql = QStringLiteral("UPDATE ticket_support.rfm_new_detail SET `assign_to`=") + QuotedStr(newId) +
                        QStringLiteral(",   `assign_date`=NOW() WHERE `no_rfm`=") + QuotedStr(no_rfm->text()) +
                        QStringLiteral("  AND `assign_to`=") + QuotedStr(oldId);
    SqlOutcome outcome;
    if (!ExecSQLSurrounding(sql, &outcome)) {
        // Logged by ExecSQLSurrounding; the officer is told too, and the
        // dialog stays open to try again or cancel.
        ShowNotice(NoticeWarning, QStringLiteral("Maaf, PIC RFM (") + no_rfm->text() +
                                      QStringLiteral(") gagal dirubah...!\r\n") + outcome.error);
        return;
    }
    if (outcome.rowsAffected == 0) {
        // No row changed: the ticket no longer has the old PIC (someone else
        // reassigned it, or it had none), unless the same PIC was chosen again
        // within the same second.
        QString now;
        try {
            // Reads the ticket's current assign_to to tell a no-op reselection apart from a
            // reassignment made elsewhere.
            now = GetValueSurrounding(
                QStringLiteral("SELECT assign_to FROM ticket_support.rfm_new_detail WHERE `no_rfm`=") +
                QuotedStr(no_rfm->text()));
        } catch (const DbError& e) {
            ShowNotice(NoticeWarning, e.message());
            return;
        }
        // Success is accepted only when the same user was chosen again and the row still holds
        // that user. Example: old u01, new u01, current u01 gives Tag 2. Old u01, new u02, current
        // u03 gives the warning and Tag 3.
        if (!(newId == oldId && now == oldId)) {
            ShowNotice(NoticeWarning, QStringLiteral("PIC RFM (") + no_rfm->text() +
                                          QStringLiteral(") tidak dirubah, RFM sudah dialihkan oleh user lain..."));
            // Tag 3 tells the caller to reload the ticket, because the dialog closes without
            // having changed it.
            setTag(3);
            close();
            return;
        }
    }
    // Tag 2 is set before close(), so FormCloseQuery does not ask for confirmation.
    setTag(2);
    close();
}

QString Tfr_RFMChangePIC::NoPicText(const QString& noRfm)
{
    // Shared with Tfr_RFMDetail, which shows the same text before it opens this dialog for a
    // ticket without a PIC.
    return QStringLiteral("RFM (") + noRfm + QStringLiteral(") belum memiliki PIC, PIC tidak dapat dirubah...!");
}

bool Tfr_RFMChangePIC::FormCloseQuery()
{
    // Only while Tag is 1 does closing ask to confirm the cancellation. Any other tag closes at
    // once.
    if (Tag() == 1)
        return ShowNotice(NoticeQuestion, QStringLiteral("Yakin membatalkan Permintaan perubahan ?"));
    return true;
}

} // namespace tvx
