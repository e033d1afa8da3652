/*
 * Keeps the adverts switch as an integer setting, where 0 is off and any other value on, and asks
 * the device for its network state on each call.
 */
#include "ads/AdsSettings.h"

#include "core/keys.h"
#include "platform/device/device.h"
#include "platform/engine.h"
#include "platform/settings.h"

namespace bb {

bool networkReachable() { return networkReachability() != Reachability::None; }

bool advertsOn(Engine& engine) { return engine.settings().getInt(keys::Adverts, 1) != 0; }

void setAdvertsOn(Engine& engine, bool on) { engine.settings().setInt(keys::Adverts, on ? 1 : 0); }

}  // namespace bb
