// The lab's jars as the child sees them from the task camera at the table: the second
// experiment's jars take the table after the first's, and their numbers read as big as
// the first ones did (a child compares the number on the jar with the teacher's sum).
#include <fmt/format.h>

#include "levelplay/level_fixture.h"
#include "activities/ChemistryPracticle.h"
#include "activities/TouchObjects.h"
#include "platform/physics/physics_world.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"

namespace bb::test {
namespace {

class LabJars : public LevelTest {
protected:
    LabJars() { engine->addModule(std::make_unique<PhysicsWorld>()); }  // the pupil stands on the floor
    Camera* camera() { return Camera::main(*engine); }
    // The screen outline (pixels) of everything drawn below `path`.
    Rect onScreen(const std::string& path) {
        std::vector<MeshRenderer*> parts;
        at(path)->getComponentsInChildren<MeshRenderer>(parts);
        Vec2 lo(1e9f), hi(-1e9f);
        for (MeshRenderer* r : parts) {
            Bounds b = r->worldBounds();
            for (int i = 0; i < 8; ++i) {
                Vec3 c((i & 1) ? b.max.x : b.min.x, (i & 2) ? b.max.y : b.min.y, (i & 4) ? b.max.z : b.min.z);
                Vec3 s = camera()->worldToScreenPoint(c);
                lo = glm::min(lo, Vec2(s.x, s.y));
                hi = glm::max(hi, Vec2(s.x, s.y));
            }
        }
        return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
    }
};

TEST_F(LabJars, TheSecondExperimentsJarNumbersReadAsBigAsTheFirstOnes) {
    toTaskMoment(1, 1.5);
    // The child taps the table; the camera comes down to it.
    const std::string lab = "Level/School/ChemistryClass/";
    Vec3 table = at(lab + "LabTable/Jar2")->transform().position();
    Vec3 s = camera()->worldToScreenPoint(table);
    controller()->getComponent<TouchObjects>()->checkTouch({s.x, s.y});
    seconds(8);
    const char* first[] = {"Hcl", "Nitric", "Salt", "Vinegar"};
    const char* second[] = {"Iodine", "Zinc", "Copper"};
    float tallest = 0, lowest = 1e9f;
    for (const char* jar : first) {
        ASSERT_TRUE(at(lab + "TableObject/" + jar)->activeInHierarchy()) << jar;
        const float h = onScreen(lab + "TableObject/" + jar + "/Number").height;
        tallest = std::max(tallest, h);
        lowest = std::min(lowest, h);
    }
    EXPECT_GT(lowest, 20.0f) << "the first jars' numbers are big enough to read at 1280 x 720";
    // The right acid tapped: the second experiment takes the table.
    controller()->getComponent<ChemistryPracticle>()->NewExperiment();
    seconds(6);
    for (const char* jar : second) {
        SCOPED_TRACE(jar);
        ASSERT_TRUE(at(lab + "TableObject/" + jar)->activeInHierarchy());
        const float h = onScreen(lab + "TableObject/" + std::string(jar) + "/Number").height;
        EXPECT_GE(h, lowest * 0.95f) << fmt::format("{:.1f} px against the first row's {:.1f}-{:.1f}", h, lowest, tallest);
        EXPECT_LE(h, tallest * 1.05f) << fmt::format("{:.1f} px against the first row's {:.1f}-{:.1f}", h, lowest, tallest);
    }
    for (const char* jar : first) EXPECT_FALSE(at(lab + "TableObject/" + jar)->activeInHierarchy()) << jar << " shares the table";
    // The beaker of "Now Put 101" stands behind the row: its number is made bigger to match.
    ASSERT_TRUE(at(lab + "TableObject/Beaker101")->activeInHierarchy());
    const float beaker = onScreen(lab + "TableObject/Beaker101/Number").height;
    EXPECT_GE(beaker, lowest * 0.95f) << fmt::format("101: {:.1f} px against the first row's {:.1f}", beaker, lowest);
}

}  // namespace
}  // namespace bb::test
