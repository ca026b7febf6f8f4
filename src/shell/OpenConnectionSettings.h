#pragma once

class QWidget;

namespace tvx {

// Shows the connection editor for the connection used last ("KoneksiDefault")
// and, after a save, writes the edited section again. The main window's
// opener also writes the account (enciphered, only when typed); the login's
// leaves that to the editor. Returns true when the editor saved.
bool OpenConnectionSettings(QWidget* parent, bool writeAccount);

} // namespace tvx
