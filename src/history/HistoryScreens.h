#pragma once

namespace tvx {

// Registers the change-history screen and records every approved support
// change where the history is installed.
void RegisterHistoryScreens();

} // namespace tvx
