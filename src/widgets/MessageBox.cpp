/*
 * Shows a one-button message box modally through ExecModal, with its caption as its object name.
 */
#include "MessageBox.h"

#include "ModalRunner.h"

namespace tvx {

void ShowMessageBox(const QString& caption, const QString& text, QMessageBox::Icon icon)
{
    QMessageBox box(icon, caption, text, QMessageBox::Ok);
    box.setObjectName(caption);
    ExecModal(box);
}

} // namespace tvx
