// Vehicle driving: a car body carried by ray-cast wheels, with steering, throttle
// and brake, and the driving-controls panel that feeds them.
//
// Each fixed step, every wheel casts a ray down from its mount: where it meets the
// ground a spring-damper holds the body up, the tyre takes out sideways slip (up to
// its grip), the driven wheels push and the brakes hold; all as forces on the body's
// Rigidbody at the contact points, so the physics world does the rest (turning,
// rolling, bumping into things). A wheel in the air gives nothing.
#pragma once
#include <vector>

#include "platform/behaviour.h"

namespace bb {

template <class C>
class ClassBuilder;
template <class R>
class RecordBuilder;
class Rigidbody;

struct VehicleWheel {
    Ref<Transform> wheel;  // the wheel's model; its place at start is the mount
    bool steer = false;    // turns with the steering (the front wheels)
    bool drive = true;     // pushed by the throttle
    static void reflect(RecordBuilder<VehicleWheel>& r);
};

class VehicleDrive : public Behaviour {
public:
    // ---- designer fields ---------------------------------------------------------
    std::vector<VehicleWheel> wheels;
    float wheelRadius = 0.35f;
    float suspensionTravel = 0.3f;    // spring length below the mount
    float suspensionStiffness = 50;   // per unit of mass on the wheel (1/s²)
    float suspensionDamping = 8;      // per unit of mass (1/s)
    float acceleration = 8;           // m/s² at full throttle
    float brakeDeceleration = 14;     // m/s² at full brake
    float maxSpeed = 16;              // m/s the motor pushes up to
    float maxSteerAngle = 30;         // degrees
    float grip = 12;                  // share of sideways slip the tyres take out per second
    float friction = 1.2f;            // tyre force at most friction × the wheel's load
    float rollInfluence = 0.1f;       // how much of the sideways grip leans the body (0..1)
    // ---- inputs (the driving controls write them) ----------------------------------
    float steer = 0;     // −1 left .. 1 right
    float throttle = 0;  // −1 reverse .. 1 forward
    float brake = 0;     // 0 .. 1

    static void reflect(ClassBuilder<VehicleDrive>& c);

    float forwardSpeed() const;  // m/s along its heading (negative backwards)
    int wheelsOnGround() const;

    void start() override;
    void fixedUpdate() override;
    void lateUpdate() override;

private:
    struct WheelState {
        Vec3 mount{0, 0, 0};  // in the body's own space
        Quat rest{1, 0, 0, 0};
        float length = 0;     // spring length now (travel when in the air)
        bool grounded = false;
        float spin = 0;       // degrees rolled
    };
    bool partOfThisCar(const GameObject& g) const;
    Ref<Rigidbody> body_;
    std::vector<WheelState> state_;
};

// The driving-controls panel: its buttons hold steering, gas and brake; the keyboard
// does the same while the panel is shown (arrows or WASD, space brakes). Hiding the
// panel (getting out) lets go of everything and holds the brake.
class DrivingControls : public Behaviour {
public:
    // ---- designer fields ---------------------------------------------------------
    Ref<VehicleDrive> vehicle;  // empty: the vehicle nearest the main camera
    bool keyboard = true;

    static void reflect(ClassBuilder<DrivingControls>& c);

    void show() { gameObject().setActive(true); }
    void hide() { gameObject().setActive(false); }
    void setVehicle(GameObject* g);
    // Held buttons of the panel (true on press, false on release).
    void left(bool held) { left_ = held; }
    void right(bool held) { right_ = held; }
    void gas(bool held) { gas_ = held; }
    void reverse(bool held) { reverse_ = held; }
    void brakePedal(bool held) { brake_ = held; }

    void onEnable() override;
    void onDisable() override;
    void update() override;

private:
    VehicleDrive* target();
    Ref<VehicleDrive> driven_;  // the car the panel drove last (held when the panel hides)
    bool left_ = false, right_ = false, gas_ = false, reverse_ = false, brake_ = false;
};

}  // namespace bb
