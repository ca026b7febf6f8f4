#pragma once

namespace tvx {

// Registers the day-processing screens with the main window's menu.
void RegisterDayProcessScreens();

} // namespace tvx
