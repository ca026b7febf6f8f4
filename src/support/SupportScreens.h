#pragma once

namespace tvx {

// Registers the RFM support screens under their menu captions.
void RegisterSupportScreens();

} // namespace tvx
