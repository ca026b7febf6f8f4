#pragma once

class QFormLayout;
class QGroupBox;
class QPushButton;
class QString;
class QWidget;

namespace tvx {

// The "Tambah / Koreksi Data" box under a master-data grid: the inputs'
// form, then the save and cancel buttons at the right. Added below the
// content's widgets and hidden until a row is added or corrected.
QGroupBox* AddEditBox(QWidget* content, QFormLayout* form, QPushButton* save, QPushButton* cancel);

} // namespace tvx
