// Textures and materials named in scene files, and what happens when one is wrong.
#include "platform/assets.h"
#include "platform/log.h"
#include "platform/render/material.h"
#include "platform/render/render_settings.h"
#include "platform/render/terrain.h"
#include "render/render_fixture.h"

namespace bb::test {
namespace {

// Writes texture and material files into the test's asset folder, has them loaded by name, and
// checks the drawn pixels as well as the log lines that a wrong name or value leaves. A file has
// to be written before the scene or the load call that names it. The terrain test needs no file:
// it sets heights in memory, samples them, and then looks for the hill in the picture.
class RenderAssets : public RenderTest {
protected:
    void writeTexture(const std::string& name, int w, int h, const std::vector<uint8_t>& rgba) {
        std::filesystem::create_directories(dir.path() / "assets" / "textures");
        ASSERT_TRUE(writePng(dir.file("assets/textures/" + name + ".png"), w, h, rgba.data()));
    }
};

TEST_F(RenderAssets, ATextureFileNamedInASceneIsDrawnOnItsShape) {
    // Left half green, right half blue (wide halves, so smoothing only blends the seam).
    std::vector<uint8_t> px;
    // Four rows of eight RGBA pixels, 4 * 8 * 4 = 128 bytes. Only a bare pointer reaches writePng,
    // so the width and height passed on have to match this buffer. The 200 is the 0xC8 of the
    // colours checked below.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) px.insert(px.end(), {0, uint8_t(x < 4 ? 200 : 0), uint8_t(x < 4 ? 0 : 200), 255});
    writeTexture("halves", 8, 4, px);
    writeScene("Tex", R"({"objects": [
      {"name": "Cam", "tag": "MainCamera", "position": [0, 0, -3], "components": [{"type": "Camera"}]},
      {"name": "Sign", "components": [{"type": "MeshRenderer",
        "fields": {"shape": "box", "size": [4, 4, 0.1], "texture": "halves", "shader": "Unlit/Texture", "occlusion": false}}]},
      {"name": "Blank", "position": [9, 0, 0], "components": [{"type": "MeshRenderer", "fields": {"texture": "nowhere"}}]}
    ]})");
    LogCapture log;
    ASSERT_TRUE(engine->loadSceneNow("Tex"));
    Picture p = draw();
    keep(p, "texture");
    // Two points 40 pixels either side of the middle, well away from the seam. The sign is unlit
    // and has occlusion off, so the file's colours arrive unshaded.
    EXPECT_TRUE(near(p.at(120, 90), Color::hex(0x00C800), 0.03f)) << p.at(120, 90);
    EXPECT_TRUE(near(p.at(200, 90), Color::hex(0x0000C8), 0.03f)) << p.at(200, 90);
    // A missing texture costs only a log line: the scene has loaded and the sign beside it is
    // drawn.
    EXPECT_TRUE(log.contains("asset \"nowhere\": no such texture"));
}

TEST_F(RenderAssets, MaterialFilesAndBuiltInSkies) {
    dir.write("assets/materials/Dusk.json", R"({"shader": "Skybox/Gradient", "topColor": "#203060", "horizonColor": "#F0A060"})");
    dir.write("assets/materials/Broken.json", R"({"shader": "Skybox/Gradient", "topColor": "purple"})");
    dir.write("assets/materials/Odd.json", R"({"shader": "Toon/Wobbly"})");
    dir.write("assets/materials/NotJson.json", "{shader");
    auto dusk = Assets::get().load<Material>("Dusk");
    ASSERT_TRUE(dusk);
    EXPECT_TRUE(dusk->shader->sky);
    EXPECT_EQ(dusk->horizonColor, Color::hex(0xF0A060));
    LogCapture log;
    EXPECT_FALSE(Assets::get().load<Material>("Broken"));
    EXPECT_FALSE(Assets::get().load<Material>("Odd"));
    EXPECT_FALSE(Assets::get().load<Material>("NotJson"));
    EXPECT_FALSE(Assets::get().load<Material>("../../etc/passwd")) << "names never leave the asset folders";
    // At least one line for each of the four refused loads; it is an ASSERT because the next line
    // indexes the list.
    ASSERT_GE(log.lines().size(), 4u);
    EXPECT_NE(log.lines()[0].find("materials/Broken.json: /topColor"), std::string::npos) << log.lines()[0];
    EXPECT_TRUE(log.contains("shader \"Toon/Wobbly\" not found"));
    for (const char* sky : {"Sky", "SkyJungle", "SkySnow", "SkyDesert", "SkyWater", "SkyNight"})
        EXPECT_TRUE(Assets::get().load<Material>(sky)) << sky;

    // A sky material in a scene's settings draws behind everything.
    addCamera({0, 1, 0}, {0, 1, 10});
    // The camera looks level, so the middle of the picture is the horizon and shows horizonColor.
    // The wider tolerance leaves room for the gradient, which has begun to change just above it.
    RenderSettings::setSkybox(*engine, dusk);
    Picture p = draw();
    EXPECT_TRUE(near(p.at(160, 89), Color::hex(0xF0A060), 0.08f)) << p.at(160, 89);
}

TEST_F(RenderAssets, UnknownShaderNamesFallBackToStandardOnce) {
    addCamera({0, 1, -6}, {0, 0.5f, 0});
    GameObject* g = addShape("Odd", "box", {0, 0.5f, 0}, Color::hex(0xD9534F));
    g->getComponent<MeshRenderer>()->shader = "Toon/Wobbly";
    LogCapture log;
    // Two frames with the same unknown name leave one log line, not one per frame. The shader is
    // then compared by address: it has to be the shared standard shader itself, not an equal copy.
    draw();
    draw();
    EXPECT_EQ(log.count("shader \"Toon/Wobbly\" not found"), 1u);
    EXPECT_EQ(&g->getComponent<MeshRenderer>()->resolvedShader(), &Shader::standard());
}

TEST_F(RenderAssets, ATerrainTileRisesFromItsCorner) {
    addCamera({16, 20, -20}, {16, 0, 16});
    addSun();
    GameObject* t = scene->createObject("Ground");
    auto* terrain = t->addComponent<Terrain>();
    terrain->size = {32, 6, 32};
    // Five samples a side over 32 units lie 8 apart, and 5 * 5 = 25 heights are needed. Index 12
    // is row 2, column 2, the point (16, 16), and its height of 1 is scaled by size.y to 6.
    terrain->resolution = 5;
    terrain->heights.assign(25, 0.0f);
    terrain->heights[12] = 1;  // a hill in the middle
    EXPECT_NEAR(terrain->sampleHeight({16, 0, 16}), 6, 1e-4f);
    // x = 12 lies midway between the samples at 8 (height 0) and 16 (height 6), so blending gives
    // 3.
    EXPECT_NEAR(terrain->sampleHeight({12, 0, 16}), 3, 1e-4f) << "halfway up the slope";
    EXPECT_NEAR(terrain->sampleHeight({-50, 0, -50}), 0, 1e-4f) << "outside: the nearest edge";
    Picture p = draw();
    keep(p, "terrain");
    Camera* cam = Camera::main(*engine);
    Vec3 hill = cam->worldToScreenPoint({16, 5.5f, 16});
    // Screen points count y up from the bottom and pictures count rows down from the top, hence
    // height - y.
    Color c = p.at(int(hill.x), int(p.height - hill.y));
    EXPECT_GT(c.g, c.r + 0.1f) << "the grass of the hill shows where the hill is: " << c;
}

}  // namespace
}  // namespace bb::test
