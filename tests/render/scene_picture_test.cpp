// Pictures of small scenes: what must be where, not pixel for pixel.
#include "render/render_fixture.h"

namespace bb::test {
namespace {

class ScenePicture : public RenderTest {};

TEST_F(ScenePicture, ExplorationShot) {
    addCamera({0, 2, -6}, {0, 0.5f, 0});
    addSun();
    addShape("Ground", "plane", {0, 0, 0}, Color::hex(0x7BC950), {20, 1, 20});
    addShape("Red", "roundedBox", {-1.5f, 0.5f, 0}, Color::hex(0xD9534F));
    addShape("Blue", "sphere", {1.5f, 0.5f, 0}, Color::hex(0x219EBC));
    addShape("Yellow", "capsule", {0, 0.6f, 1.5f}, Color::hex(0xFFB703), {0.6f, 1.2f, 0.6f});
    Picture p = draw();
    keep(p, "exploration");
}

}  // namespace
}  // namespace bb::test

namespace bb::test {
namespace {

class LookPicture : public RenderTest {
protected:
    LookPicture() : RenderTest(640, 360) {}
};

TEST_F(LookPicture, Classroom) {
    addCamera({0, 2.6f, -6.5f}, {0, 0.8f, 0});
    addSun({45, -30, 0});
    addShape("Grass", "plane", {0, -0.01f, 0}, Color::hex(0x7BC950), {80, 1, 80});
    addShape("Floor", "box", {0, -0.05f, 2}, Color::hex(0xC98D52), {10, 0.1f, 8});
    addShape("Wall", "roundedBox", {0, 1.5f, 6}, Color::hex(0xFFF1D6), {10, 3, 0.3f});
    addShape("Trim", "roundedBox", {0, 0.15f, 5.8f}, Color::hex(0xD9534F), {10, 0.3f, 0.1f});
    addShape("Board", "roundedBox", {0, 1.7f, 5.8f}, Color::hex(0xF7F7F7), {3, 1.4f, 0.08f});
    addShape("Frame", "roundedBox", {0, 1.7f, 5.83f}, Color::hex(0xB0B8C0), {3.2f, 1.6f, 0.06f});
    for (int i = -1; i <= 1; ++i) {
        addShape("Desk", "roundedBox", {i * 2.2f, 0.35f, 2.5f}, Color::hex(0xE0A45E), {1.2f, 0.7f, 0.7f});
        addShape("Chair", "roundedBox", {i * 2.2f, 0.25f, 1.6f}, Color::hex(0x4FA3E0), {0.5f, 0.5f, 0.5f});
    }
    // A pupil: round body, big head, dark eyes.
    addShape("Body", "capsule", {0, 0.45f, 0}, Color::hex(0xFFB703), {0.55f, 0.8f, 0.55f});
    addShape("Head", "sphere", {0, 1.0f, 0}, Color::hex(0xF1C27D), {0.55f, 0.55f, 0.55f});
    addShape("EyeL", "sphere", {-0.1f, 1.03f, -0.25f}, Color::hex(0x2B2D42), {0.09f, 0.12f, 0.06f});
    addShape("EyeR", "sphere", {0.1f, 1.03f, -0.25f}, Color::hex(0x2B2D42), {0.09f, 0.12f, 0.06f});
    addShape("Hair", "sphere", {0, 1.15f, 0.05f}, Color::hex(0x5A3825), {0.6f, 0.4f, 0.6f});
    addShape("Tree", "cone", {-4, 1.5f, -2}, Color::hex(0x52B788), {1.6f, 2.2f, 1.6f});
    addShape("Trunk", "cylinder", {-4, 0.3f, -2}, Color::hex(0x8B5A2B), {0.3f, 0.6f, 0.3f});
    Picture p = draw();
    keep(p, "classroom");
}

}  // namespace
}  // namespace bb::test
