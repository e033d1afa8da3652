// Waypoint data on a "NextPoint" volume: where a runner goes next and what it looks at,
// and the leg between waypoints that every walker of a waypoint chain takes.
#pragma once
#include "platform/behaviour.h"
#include "platform/reflect.h"

namespace bb {

class NextActivate : public Behaviour {
public:
    Ref<GameObject> Target;
    Ref<GameObject> LookAtObject;

    static void reflect(ClassBuilder<NextActivate>& c);
};

class Collider;

// The leg toward a waypoint that the three walkers share: at most speed × dt, facing
// lookAt when it is set.
void stepToward(Transform& walker, const Ref<GameObject>& target, float speed, float dt, const Ref<GameObject>& lookAt);
// A "NextPoint" volume hands its next waypoint to a walker; false when it has none.
bool takeNextWaypoint(Collider& volume, Ref<GameObject>& target, Ref<GameObject>& lookAt);

}  // namespace bb
