/*
 * Builds a scripted action for the authorisation request dialog. The action picks "kadivit" and
 * sends the request, then runs the optional callback. It then records the decision in the request
 * store directly and lets the dialog's timer handler see the result before closing.
 */
#include "ApproverDecides.h"

#include "authorisation/AuthorisationTarget.h"
#include "authorisation/RequestStore.h"
#include "authorisation/Tfr_OtorisasiCetak.h"

#include <QComboBox>
#include <QPushButton>

namespace tvx::test {

ScriptedModalRunner::Action ApproverDecides(bool approve, const QString& reason,
                                            std::function<void(Tfr_OtorisasiCetak&)> meanwhile)
{
    return [approve, reason, meanwhile](QDialog& dialog) {
        auto& d = static_cast<Tfr_OtorisasiCetak&>(dialog);
        // findText gives -1 when "kadivit" is not listed, and setCurrentIndex(-1) leaves the combo
        // with no selection.
        d.cb_otorisator->setCurrentIndex(d.cb_otorisator->findText("kadivit"));
        d.btlb_Save->click();
        if (meanwhile)
            meanwhile(d);
        // With a link, the store writes to that BPR installation; without one, it writes to the
        // core.
        const RequestStore store(d.Link() ? AuthorisationTarget::Bpr(*d.Link()) : AuthorisationTarget::Core());
        if (approve)
            store.approve(d.cIDCetak);
        else
            store.reject(d.cIDCetak, reason);
        // The timer handler is called at once, so the dialog reads the decision without waiting
        // for its timer to fire.
        d.Timer1Timer();
        d.btlb_Cancel->click();
    };
}

} // namespace tvx::test
