// The two switches every advertising call looks at: whether the device reports a
// network (a platform setting) and whether a parent turned advertisements off.
#pragma once

namespace bb {

class Engine;

bool networkReachable();
// The parent setting "Adverts" (missing: on).
bool advertsOn(Engine& engine);
void setAdvertsOn(Engine& engine, bool on);

}  // namespace bb
