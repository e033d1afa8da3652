/*
 * Tests an address against two build settings and installs that test, followed by the parent gate,
 * as the handler for opening addresses.
 */
#include "frontend/GameAddresses.h"

#include <cctype>
#include <cstring>

#include "core/build_settings.h"
#include "frontend/ParentGate.h"
#include "platform/device/device.h"
#include "platform/log.h"

namespace bb {

bool isGameAddress(const std::string& address) {
    if (address == build::kMoreAppsUrl) return std::strncmp(address.c_str(), "https://", 8) == 0;
    const std::string store = build::kStoreDetailsLink;
    // The address must be longer than the store link, so the link with no identifier is refused.
    if (store.rfind("https://", 0) != 0 || address.size() <= store.size() || address.compare(0, store.size(), store) != 0)
        return false;
    for (size_t i = store.size(); i < address.size(); ++i) {
        // The cast matters: isalnum is undefined for a negative char, which non-ASCII bytes can
        // give.
        const unsigned char ch = static_cast<unsigned char>(address[i]);
        if (!std::isalnum(ch) && ch != '.' && ch != '_') return false;
    }
    return true;
}

void installAddressGate() {
    setAddressGate([](Engine& engine, const std::string& address, std::function<void()> open) {
        if (!isGameAddress(address)) {
            logf("open address \"{}\": not one of the game's own addresses, refused", address);
            return;
        }
        // The opening action is handed over, not run here.
        ParentGate::ask(engine, std::move(open));
    });
}

}  // namespace bb
