// What the desktop keys and a game controller stand for (docs/input.md lists them).
#pragma once
#include "platform/input.h"

namespace bb::keymap {

struct KeyButton {
    const char* key;
    const char* button;
};
// Keys that hold virtual buttons. J, L, C, E, U and P are left alone: scripts read
// those keys themselves.
inline constexpr KeyButton kButtons[] = {
    {"space", "Jump"},  {"1", "Fire1"}, {"2", "Fire2"},  {"3", "Fire3"},   {"4", "Fire4"},   {"5", "Fire5"},
    {"6", "Fire6"},     {"7", "Fire7"}, {"8", "Fire8"},  {"9", "Fire9"},   {"0", "Fire10"},  {"z", "Fire11"},
    {"x", "Fire12"},    {"v", "Fire13"}, {"f", "WaterShoot"},
};

struct KeyAxis {
    const char* key;
    const char* axis;
    float value;
};
// WASD and the arrows tilt the joystick.
inline constexpr KeyAxis kAxes[] = {
    {"d", "Horizontal", 1},  {"right", "Horizontal", 1}, {"a", "Horizontal", -1}, {"left", "Horizontal", -1},
    {"w", "Vertical", 1},    {"up", "Vertical", 1},      {"s", "Vertical", -1},   {"down", "Vertical", -1},
};

struct PadToButton {
    PadButton pad;
    const char* button;
};
inline constexpr PadToButton kPadButtons[] = {
    {PadButton::A, "Jump"},          {PadButton::X, "Fire1"},          {PadButton::B, "Fire2"},
    {PadButton::Y, "Fire3"},         {PadButton::LeftShoulder, "Fire4"}, {PadButton::RightShoulder, "Fire5"},
};
// Triggers past half way hold these.
inline constexpr const char* kLeftTriggerButton = "Fire6";
inline constexpr const char* kRightTriggerButton = "WaterShoot";

struct PadToKey {
    PadButton pad;
    const char* key;
};
// The back button is the phone's back key (Escape); start confirms.
inline constexpr PadToKey kPadKeys[] = {{PadButton::Back, "escape"}, {PadButton::Start, "return"}};

inline constexpr float kMouseAxisPerPixel = 0.1f;  // "Mouse X" per pixel of motion
inline constexpr float kStickLookPerFrame = 0.5f;  // "Mouse X" per frame at full right-stick tilt
inline constexpr float kStickDeadZone = 0.2f;
inline constexpr float kLookPadPerPixel = 0.1f;

}  // namespace bb::keymap
