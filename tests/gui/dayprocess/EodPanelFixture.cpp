/*
 * Helpers that drive the EOD control panel Tfr_ProsesTutupHari through its own widgets and
 * signals. The screens are registered before the admin logs in. useCore must come before openPanel
 * for the panel to see the chosen database. runCekAll and clickAmount start waiting before they
 * click, then wait for runEnded or amountComputed. TearDown destroys the panel before the base
 * fixture tears down.
 */
#include "EodPanelFixture.h"

#include "dayprocess/DayProcessScreens.h"

#include "foundation/config/Session.h"
#include "foundation/db/Tdm_bpr1.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QPushButton>
#include <QSignalSpy>

namespace tvx::test {

void EodPanelFixture::SetUp()
{
    ScreenFixture::SetUp();
    RegisterDayProcessScreens();
    loginAs("admin");
}

void EodPanelFixture::TearDown()
{
    // The panel is destroyed while the base fixture's session and connections still exist.
    m_panel.reset();
    ScreenFixture::TearDown();
}

void EodPanelFixture::useCore(const QString& database)
{
    // The core database, the authorisation database and MyCon2's current database all point at the
    // same database.
    Var().CoreDatabase = database;
    Var().OtorisasiDatabase = database;
    RequireDataModule().MyCon2.selectDatabase(database);
}

void EodPanelFixture::openPanel()
{
    // Assigning a new panel destroys the one opened before, so a test can reopen the panel after
    // changing the login or the core database.
    m_panel = openScreen<Tfr_ProsesTutupHari>("Proses EOD");
    m_panel->show();
}

void EodPanelFixture::setDate(const QDate& d) { m_panel->tgl_tutup_hari->setDate(d); }

void EodPanelFixture::selectKey(const QString& key)
{
    // findData matches the item data, such as "002" or "*", not the displayed office name.
    const int i = m_panel->cb_kantor->findData(key);
    ASSERT_GE(i, 0) << key.toStdString();
    m_panel->cb_kantor->setCurrentIndex(i);
}

void EodPanelFixture::setQuick(bool quick) { m_panel->chk_cara_cepat->setChecked(quick); }

bool EodPanelFixture::runCekAll(int timeoutMs)
{
    // The spy exists before the click. If the click returns without starting a run, there is
    // nothing to wait for, so the call gives true at once.
    QSignalSpy ended(m_panel.get(), &Tfr_ProsesTutupHari::runEnded);
    m_panel->bt_cek->click();
    if (!m_panel->isRunning())
        return true; // stopped before the run (date guard, range question)
    return ended.wait(timeoutMs);
}

bool EodPanelFixture::clickAmount(const QString& button, int timeoutMs)
{
    QSignalSpy computed(m_panel.get(), &Tfr_ProsesTutupHari::amountComputed);
    m_panel->amountButton(button)->click();
    // True only when a computed amount arrives in time and the earliest emission names this
    // button.
    return computed.wait(timeoutMs) && computed.first().first().toString() == button;
}

QStringList EodPanelFixture::boldFields()
{
    QStringList names;
    for (AmountField* f : m_panel->findChildren<AmountField*>())
        if (f->isBold())
            names << f->objectName();
    // The names are sorted, so the comparisons in the tests do not depend on the order of the
    // children.
    names.sort();
    return names;
}

QStringList EodPanelFixture::screenshots()
{
    // Only files in the program folder whose names match cek_eod*.jpg are listed.
    return QDir(Var().AppDir).entryList({QStringLiteral("cek_eod*.jpg")}, QDir::Files);
}

QDate EodPanelFixture::lastJournalDay()
{
    // The latest transaction date in the current core database, parsed as yyyy-MM-dd.
    return QDate::fromString(
        scalar(QStringLiteral("SELECT MAX(tgl_trans) FROM %1.transaksi_master").arg(Var().CoreDatabase)),
        u"yyyy-MM-dd");
}

} // namespace tvx::test
