#pragma once

#include <QMessageBox>
#include <QString>

namespace tvx {

// A modal message box with one OK button (e.g. caption "Perhatian" with a
// warning icon for connection failures), shown through the modal seam.
void ShowMessageBox(const QString& caption, const QString& text, QMessageBox::Icon icon = QMessageBox::Warning);

} // namespace tvx
