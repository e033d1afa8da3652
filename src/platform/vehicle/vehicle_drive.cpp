/*
 * Turns steering, throttle and brake values into forces on a car body, and writes those values
 * from held buttons and keys. start() records where each wheel sits; fixedUpdate() casts one ray
 * per wheel, sums spring, tyre and brake forces and hands them to the Rigidbody; lateUpdate()
 * places the wheel models from the lengths and spins that step left behind. The two lists `wheels`
 * and `state_` are matched by index, so start() has to run before the others have anything to work
 * on. DrivingControls picks a car and overwrites its three inputs on each update.
 */
#include "platform/vehicle/vehicle_drive.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/input.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/reflect.h"
#include "platform/render/camera.h"
#include "platform/time.h"

namespace bb {

void VehicleWheel::reflect(RecordBuilder<VehicleWheel>& r) {
    r.field("wheel", &VehicleWheel::wheel).field("steer", &VehicleWheel::steer).field("drive", &VehicleWheel::drive);
}

void VehicleDrive::reflect(ClassBuilder<VehicleDrive>& c) {
    c.field("wheels", &VehicleDrive::wheels)
        .field("wheelRadius", &VehicleDrive::wheelRadius)
        .field("suspensionTravel", &VehicleDrive::suspensionTravel)
        .field("suspensionStiffness", &VehicleDrive::suspensionStiffness)
        .field("suspensionDamping", &VehicleDrive::suspensionDamping)
        .field("acceleration", &VehicleDrive::acceleration)
        .field("brakeDeceleration", &VehicleDrive::brakeDeceleration)
        .field("maxSpeed", &VehicleDrive::maxSpeed)
        .field("maxSteerAngle", &VehicleDrive::maxSteerAngle)
        .field("grip", &VehicleDrive::grip)
        .field("friction", &VehicleDrive::friction)
        .field("rollInfluence", &VehicleDrive::rollInfluence)
        .field("steer", &VehicleDrive::steer)
        .field("throttle", &VehicleDrive::throttle)
        .field("brake", &VehicleDrive::brake);
}

void VehicleDrive::start() {
    body_ = getComponent<Rigidbody>();
    state_.clear();
    // A wheel entry without a model still gets a state, so that state_[i] keeps belonging to
    // wheels[i]. The mount is stored in the body's space and therefore travels with the car.
    for (auto& w : wheels) {
        WheelState s;
        if (Transform* t = w.wheel.get()) {
            s.mount = transform().inverseTransformPoint(t->position());
            s.rest = t->localRotation();
        }
        s.length = suspensionTravel;
        state_.push_back(s);
    }
}

float VehicleDrive::forwardSpeed() const {
    Rigidbody* rb = body_.get();
    // Projects the velocity on the heading: sideways sliding adds nothing, and a missing body
    // reads as 0.
    return rb ? glm::dot(rb->velocity, transform().forward()) : 0;
}

int VehicleDrive::wheelsOnGround() const {
    int n = 0;
    for (auto& s : state_) n += s.grounded;
    return n;
}

bool VehicleDrive::partOfThisCar(const GameObject& g) const {
    // Starts at the object itself and climbs its parents, so a collider nested at whatever depth
    // below the car is recognised.
    for (const GameObject* p = &g; p; p = p->parent())
        if (p == &gameObject()) return true;
    return false;
}

void VehicleDrive::fixedUpdate() {
    Rigidbody* rb = body_.get();
    PhysicsWorld* world = PhysicsWorld::of(engine());
    if (!rb || !world || rb->isKinematic || state_.empty()) return;
    const float dt = engine().time().fixedDeltaTime();
    // Each wheel answers for an equal share of the mass, whether or not the others touch the
    // ground. The spring, grip and brake settings are per unit of mass, so the same numbers suit a
    // light and a heavy car.
    const float perWheel = std::max(rb->mass, 1e-4f) / static_cast<float>(state_.size());
    int driven = 0;
    for (auto& w : wheels) driven += w.drive;
    const Quat rot = transform().rotation();
    const Vec3 up = rot * vec3::up;
    const Vec3 com = rb->position();
    const float reach = suspensionTravel + wheelRadius;
    const float speedNow = glm::dot(rb->velocity, rot * vec3::forward);
    Vec3 total(0), torque(0);

    for (size_t i = 0; i < state_.size(); ++i) {
        WheelState& s = state_[i];
        const VehicleWheel& w = wheels[i];
        Vec3 from = transform().transformPoint(s.mount);
        s.grounded = false;
        s.length = suspensionTravel;
        // The nearest hit that is not the car itself (the hits come nearest first).
        const std::vector<RaycastHit> hits =
            world->raycastAll(from, -up, reach, Layers::DefaultRaycastLayers, QueryTriggerInteraction::Ignore);
        auto ground = std::find_if(hits.begin(), hits.end(), [&](const RaycastHit& h) {
            // Two tests are needed: the first drops colliders that report this body, the second
            // drops parts in the car's hierarchy that report another body or none. A wheel would
            // otherwise stand on its own car.
            return h.rigidbody != rb && !(h.transform && partOfThisCar(h.transform->gameObject()));
        });
        if (ground == hits.end() || ground->distance > reach) continue;
        const RaycastHit& hit = *ground;
        const float distance = hit.distance;
        s.grounded = true;
        s.length = std::max(0.0f, distance - wheelRadius);
        Vec3 contact = hit.point;
        Vec3 n = hit.normal;
        // Velocity of the body at the contact point, including its rotation, so a spinning car has
        // slip at its wheels even when its centre stands still.
        Vec3 pointVel = rb->velocity + glm::cross(rb->angularVelocity, contact - com);

        // Spring and damper along the body's up.
        float compression = reach - distance;
        // With the default sizes reach is 0.65. A hit at 0.45 gives compression 0.2, and stiffness
        // 50 makes that 10 per unit of mass; if the point rises at 0.5, damping 8 takes off 4 and
        // leaves 6.
        float load = perWheel * (suspensionStiffness * compression - suspensionDamping * glm::dot(pointVel, up));
        // A fast rebound can make the sum negative, and the ground cannot pull the car down.
        load = std::max(0.0f, load);

        // The tyre's own axes on the ground.
        float steerDeg = w.steer ? steer * maxSteerAngle : 0;
        Vec3 fwd = rot * (angleAxis(steerDeg, vec3::up) * vec3::forward);
        // Flattens the heading onto the ground plane so that drive and brake act along a slope.
        // When the wheel points almost straight along the normal nothing is left to normalise,
        // hence the length test.
        fwd = fwd - n * glm::dot(fwd, n);
        if (glm::dot(fwd, fwd) < 1e-8f) continue;
        fwd = glm::normalize(fwd);
        Vec3 side = glm::cross(n, fwd);
        float vLong = glm::dot(pointVel, fwd);
        float vLat = glm::dot(pointVel, side);

        // Opposes the sideways slip in proportion to it: at grip 12 and a step of 0.02 s, about
        // 24% of the slip per step, before the friction limit.
        float lateral = -perWheel * vLat * grip;
        float longitudinal = 0;
        if (w.drive && driven > 0 && throttle != 0) {
            // The motor cuts out only when pushing further the way the car already goes. With
            // maxSpeed 16, a car at 17 gets nothing from throttle 1 but still gets the full push
            // from throttle -1.
            bool pastTop = std::fabs(speedNow) >= maxSpeed && (speedNow > 0) == (throttle > 0);
            if (!pastTop) longitudinal += rb->mass / static_cast<float>(driven) * acceleration * throttle;
        }
        if (throttle == 0) longitudinal -= perWheel * vLong * 0.3f;  // rolling along, slowly
        if (brake > 0) {
            // Enough to stop, never to push backwards.
            float stop = perWheel * std::fabs(vLong) / dt;
            // For a share of 250, speed 0.1 and a step of 0.02 s, `stop` is 1250 while full
            // braking would be 3500; the smaller is used, so the force does not reverse the
            // wheel's motion.
            longitudinal -= (vLong > 0 ? 1.0f : -1.0f) * std::min(perWheel * brakeDeceleration * brake, stop);
        }
        float limit = friction * load;
        Vec2 tyre(longitudinal, lateral);
        float len = glm::length(tyre);
        // Drive, brake and grip share one friction budget, scaled together so the direction is
        // kept. With a limit of 120, forces of 90 along and 120 across have length 150 and become
        // 72 and 96; hard braking thus costs cornering.
        if (len > limit && len > 0) tyre *= limit / len;

        // Sideways grip acts near the body's own height, as on a car whose weight sits
        // low: hard turns lean it without rolling it over.
        Vec3 sideAt = contact + up * (glm::dot(com - contact, up) * (1 - rollInfluence));
        Vec3 fGround = n * load + fwd * tyre.x;
        Vec3 fSide = side * tyre.y;
        total += fGround + fSide;
        // Torques are taken about `com`. With the contact 0.5 below it and rollInfluence 0.1, the
        // side force is applied only 0.05 below, a tenth of the real lever arm.
        torque += glm::cross(contact - com, fGround) + glm::cross(sideAt - com, fSide);
        // Distance over radius gives radians: 3.5 m/s for 0.02 s on a 0.35 wheel is 0.2 rad, about
        // 11.5 degrees. An airborne wheel skips this and keeps its angle.
        s.spin += vLong * dt / wheelRadius * kRad2Deg;
    }
    rb->addForce(total);
    rb->addTorque(torque);
}

void VehicleDrive::lateUpdate() {
    for (size_t i = 0; i < state_.size() && i < wheels.size(); ++i) {
        Transform* t = wheels[i].wheel.get();
        if (!t) continue;
        const WheelState& s = state_[i];
        // The wheel hangs at its spring's length, turned by the steering, rolled by the road.
        Vec3 at = s.mount - Vec3(0, s.length, 0);
        t->setPosition(transform().transformPoint(at));
        float steerDeg = wheels[i].steer ? steer * maxSteerAngle : 0;
        // Read from right to left: the model's rest rotation, the roll about the axle, the
        // steering about up, then the body. Rolling after steering would tilt the axle's turn.
        t->setRotation(transform().rotation() * angleAxis(steerDeg, vec3::up) * angleAxis(s.spin, vec3::right) *
                       s.rest);
    }
}

// ---- DrivingControls ------------------------------------------------------------------

void DrivingControls::reflect(ClassBuilder<DrivingControls>& c) {
    c.order(-40)  // before the car's step reads them
        .field("vehicle", &DrivingControls::vehicle)
        .field("keyboard", &DrivingControls::keyboard)
        .op("show", &DrivingControls::show)
        .op("hide", &DrivingControls::hide)
        .op("setVehicle", &DrivingControls::setVehicle)
        .op("left", &DrivingControls::left)
        .op("right", &DrivingControls::right)
        .op("gas", &DrivingControls::gas)
        .op("reverse", &DrivingControls::reverse)
        .op("brakePedal", &DrivingControls::brakePedal);
}

void DrivingControls::setVehicle(GameObject* g) { vehicle = g ? g->getComponent<VehicleDrive>() : nullptr; }

VehicleDrive* DrivingControls::target() {
    // An assigned vehicle wins; otherwise the choice is made anew on each call, so it follows the
    // camera. Without a main camera there is no target.
    if (VehicleDrive* v = vehicle.get()) return v;
    Camera* cam = Camera::main(engine());
    if (!cam) return nullptr;
    VehicleDrive* best = nullptr;
    float bestD = std::numeric_limits<float>::max();
    for (VehicleDrive* v : findObjectsOfType<VehicleDrive>()) {
        float d = glm::distance(v->transform().position(), cam->transform().position());
        if (d < bestD) {
            bestD = d;
            best = v;
        }
    }
    return best;
}

void DrivingControls::onEnable() {
    if (VehicleDrive* v = target()) v->brake = 0;
}

void DrivingControls::onDisable() {
    left_ = right_ = gas_ = reverse_ = brake_ = false;
    // Uses the car last driven instead of calling target(), since the camera may by now be nearer
    // to another one. The button flags are cleared as well, or a press held while hiding would
    // still count on the next show.
    if (VehicleDrive* v = vehicle.get() ? vehicle.get() : driven_.get()) {
        v->steer = v->throttle = 0;
        v->brake = 1;  // a car left alone stays where it is
    }
}

void DrivingControls::update() {
    VehicleDrive* v = target();
    if (!v) return;
    driven_ = v;
    const Input& in = engine().input();
    // Keys are merged into copies, so letting go of a key does not disturb a panel button that is
    // still held.
    bool l = left_, r = right_, g = gas_, back = reverse_, b = brake_;
    if (keyboard) {
        l = l || in.getKey("left") || in.getKey("a");
        r = r || in.getKey("right") || in.getKey("d");
        g = g || in.getKey("up") || in.getKey("w");
        back = back || in.getKey("down") || in.getKey("s");
        b = b || in.getKey("space");
    }
    v->steer = (r ? 1.0f : 0.0f) - (l ? 1.0f : 0.0f);
    // "Back" brakes while rolling forward, then reverses.
    float fwd = v->forwardSpeed();
    v->throttle = g ? 1.0f : 0.0f;
    v->brake = b ? 1.0f : 0.0f;
    // Gas wins over back. With back alone, a car at 3 m/s brakes with throttle 0; once at 0.5 or
    // less it gets throttle -1.
    if (back) {
        if (fwd > 0.5f && !g)
            v->brake = 1;
        else if (!g)
            v->throttle = -1;
    }
}

void registerVehicleClasses() {
    auto& r = ClassRegistry::get();
    r.add<VehicleDrive>("VehicleDrive");
    r.add<DrivingControls>("DrivingControls");
}

}  // namespace bb
