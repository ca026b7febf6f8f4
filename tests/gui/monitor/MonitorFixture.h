#pragma once

#include "ScreenFixture.h"

#include "DataGrid.h"
#include "authorisation/RequestStore.h"
#include "authorisation/Tfr_OtorisasiCetak.h"
#include "monitor/MonitorScreens.h"

#include <QComboBox>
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
    // The next request dialog goes to "kadivit", who decides at once (the
    // request row is decided as the authoriser's copy would write it).
    void approverDecides(bool approve)
    {
        m_modal->onNext([approve](QDialog& dialog) {
            auto& d = static_cast<Tfr_OtorisasiCetak&>(dialog);
            d.cb_otorisator->setCurrentIndex(d.cb_otorisator->findText("kadivit"));
            d.btlb_Save->click();
            const RequestStore store(AuthorisationTarget::Core());
            if (approve)
                store.approve(d.cIDCetak);
            else
                store.reject(d.cIDCetak, "Belum lengkap");
            d.Timer1Timer();
            d.btlb_Cancel->click();
        });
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
