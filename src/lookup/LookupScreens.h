#pragma once

namespace tvx {

// Registers the look-up and master-data screens with the main window's menu.
void RegisterLookupScreens();

} // namespace tvx
