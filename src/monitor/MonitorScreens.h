#pragma once

namespace tvx {

// Registers the database server monitors under their menu captions.
void RegisterMonitorScreens();

} // namespace tvx
