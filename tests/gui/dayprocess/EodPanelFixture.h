#pragma once

#include "ScreenFixture.h"

#include "dayprocess/AmountField.h"
#include "dayprocess/Tfr_ProsesTutupHari.h"

#include <QDate>

#include <memory>

namespace tvx::test {

// The EOD control panel as the main window opens it, for a demo user, on
// the demo bank or on a scratch core database.
class EodPanelFixture : public ScreenFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // Points the session (and the screens opened afterwards) at a core database.
    void useCore(const QString& database);
    void openPanel();

    void setDate(const QDate& d);
    void selectKey(const QString& key);
    void setQuick(bool quick);
    // Clicks "Cek All" and waits until the run ends (false when it did not
    // within the time given).
    bool runCekAll(int timeoutMs = 300000);
    // Clicks a single-amount button and waits for its amount.
    bool clickAmount(const QString& button, int timeoutMs = 120000);

    double value(const QString& field) { return m_panel->field(field)->value().toDouble(); }
    const Decimal& amount(const QString& field) { return m_panel->field(field)->value(); }
    // An exact amount written as the server writes it ("0.30").
    static Decimal Dec(const char* text) { return Decimal::fromText(QString::fromLatin1(text)).value(); }
    // Names of the amount fields shown in bold.
    QStringList boldFields();
    // The screenshots written into the program's folder.
    QStringList screenshots();
    QDate lastJournalDay();

    std::unique_ptr<Tfr_ProsesTutupHari> m_panel;
};

} // namespace tvx::test
