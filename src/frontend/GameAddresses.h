// The only addresses the game opens: the https addresses of the build settings (the
// store page with an identifier appended, the maker's page), each after a grown-up
// has answered the parent gate.
#pragma once
#include <string>

namespace bb {

// The store page followed by letters, digits, dots and underscores only, or the
// maker's page exactly.
bool isGameAddress(const std::string& address);
// Makes openAddress (platform/device) go through the check and the parent gate.
void installAddressGate();

}  // namespace bb
