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
