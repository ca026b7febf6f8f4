#pragma once

#include "ApproverDecides.h"
#include "ScreenFixture.h"

#include "authorisation/RequestStore.h"
#include "authorisation/Tfr_OtorisasiCetak.h"
#include "monitor/MonitorScreens.h"
#include "widgets/DataGrid.h"

#include <QComboBox>
#include <QDir>
#include <QPushButton>

namespace tvx::test {

// A monitor screen test: the officer's session with the monitors
// registered, and an authoriser who decides a request on the spot.
class MonitorFixture : public ScreenFixture {
protected:
    void SetUp() override
    {
        ScreenFixture::SetUp();
        loginAs("officer");
        RegisterMonitorScreens();
    }
    // The next request dialog goes to "kadivit", who decides at once.
    void approverDecides(bool approve) { m_modal->onNext(ApproverDecides(approve)); }
    // Keeps a picture of the screen when TVX_SCREENSHOT_DIR names a folder.
    static void picture(QWidget* screen, const QString& name)
    {
        const QString dir = qEnvironmentVariable("TVX_SCREENSHOT_DIR");
        if (!dir.isEmpty())
            screen->grab().save(QDir(dir).filePath(name));
    }
    // The grid row whose field has the value; -1 when none.
    static int rowWith(const Query& q, const QString& field, const QString& value)
    {
        for (int r = 0; r < q.rowCount(); ++r) {
            if (q.text(r, q.fieldIndex(field)) == value)
                return r;
        }
        return -1;
    }
};

} // namespace tvx::test
