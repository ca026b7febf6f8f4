// "Cek All" on the panel: the run's controls while it lasts, the verdict's
// bold fields and picture; the run itself is the panel's EodPanelRun.

#include "AmountField.h"
#include "Tfr_ProsesTutupHari.h"
#include "widgets/SaveWindowJpeg.h"

#include "foundation/config/Session.h"
#include "foundation/db/ServerClock.h"
#include "foundation/util/PcFacts.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

namespace tvx {

void Tfr_ProsesTutupHari::bt_cekClick()
{
    if (isRunning())
        return;
    m_run->start(panelInputs());
}

// The run, its findings and its report belong to the date and office it
// started with: they cannot change until it ends, nor can a second run
// start or the report on demand be asked for.
void Tfr_ProsesTutupHari::runStarted()
{
    m_dateWasEnabled = tgl_tutup_hari->isEnabled();
    m_officeWasEnabled = cb_kantor->isEnabled();
    tgl_tutup_hari->setEnabled(false);
    cb_kantor->setEnabled(false);
    chk_cara_cepat->setEnabled(false);
    bt_cek->setEnabled(false);
    bt_email_it->setEnabled(false);
    bt_batal->setEnabled(true);
    sGauge1->setMaximum(360);
    sGauge1->setValue(0);
    sGauge1->show();
    m_runStart = Now().toSecsSinceEpoch();
    Timer2->start();
}

void Tfr_ProsesTutupHari::bt_batalClick() { m_run->stop(); }

// Computing is over; what follows cannot be stopped. Exactly the fields
// that are part of a difference now are bold; those of an earlier run's
// differences go back to normal.
void Tfr_ProsesTutupHari::evaluating()
{
    bt_batal->setEnabled(false);
    for (AmountField* f : std::as_const(m_fields))
        f->setBold(f->flag() == 1);
    sGauge1->hide();
}

void Tfr_ProsesTutupHari::endRun(bool hideProgress)
{
    Timer2->stop();
    if (hideProgress)
        sGauge1->hide();
    chk_cara_cepat->setEnabled(true);
    tgl_tutup_hari->setEnabled(m_dateWasEnabled);
    cb_kantor->setEnabled(m_officeWasEnabled);
    bt_cek->setEnabled(true);
    bt_email_it->setEnabled(true);
    bt_batal->setEnabled(false);
    emit runEnded();
}

// The picture of the window in front (the program's main window when the
// panel is in its tab) as "cek_eod" + yyyyMMddHHmm + ".jpg" beside the
// program. The window is grabbed as it renders itself, so it need not be
// raised above others first.
void Tfr_ProsesTutupHari::saveScreenshot()
{
    QWidget* front = QApplication::activeWindow();
    if (!front)
        front = window();
    SaveWindowJpeg(front, Var().AppDir + QStringLiteral("cek_eod") +
                              ServerNow().toString(QStringLiteral("yyyyMMddHHmm")) + QStringLiteral(".jpg"));
}

void Tfr_ProsesTutupHari::bt_email_itClick() { m_run->reportOnDemand(panelInputs()); }

} // namespace tvx
