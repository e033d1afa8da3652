// The contract between scripts and scene files: every registered class reads back,
// from a scene file, every field it writes; a class registered before its base is
// refused.
#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>

#include "app/runner.h"
#include "platform/behaviour.h"
#include "platform/reflect.h"
#include "platform/scene.h"
#include "platform/scene_file.h"
#include "support/engine_fixture.h"

namespace bb {
namespace {

using nlohmann::json;

// Each field as the component writes it, top-level numbers and flags moved off their
// defaults so that a value the loader drops or misreads shows.
json writtenFields(const ClassInfo& info, Component& c, bool nudge) {
    json out = json::object();
    for (const FieldInfo& f : info.fields) {
        json v;
        f.codec->write(f.address(&c), v);
        if (nudge) {
            switch (f.codec->kind()) {
                case FieldKind::Bool: v = !v.get<bool>(); break;
                case FieldKind::Int: v = v.get<int>() + 3; break;
                // Down from above a half, so that a field of 0 to 1 stays in range; a
                // float's step stays a float.
                case FieldKind::Float: {
                    const float f = v.get<float>();
                    v = static_cast<double>(f > 0.5f ? f - 0.25f : f + 0.25f);
                    break;
                }
                case FieldKind::Double: v = v.get<double>() > 0.5 ? v.get<double>() - 0.25 : v.get<double>() + 0.25; break;
                default: break;
            }
        }
        out[f.name] = v;
    }
    return out;
}

class ClassRoundTripTest : public test::EngineTest {};

TEST_F(ClassRoundTripTest, EveryRegisteredClassReadsBackTheFieldsItWrites) {
    size_t checked = 0;
    for (const auto& info : ClassRegistry::get().all()) {
        if (!info->create) continue;  // abstract bases have no objects of their own
        SCOPED_TRACE(info->name);
        Scene made(*engine, "made");
        GameObject* g = made.createObject("Probe");
        Component* c = g->addComponent(info->create());
        c->setClassInfo(info.get());
        const json fields = writtenFields(*info, *c, true);
        const json file = {{"objects", {{{"name", "Probe"}, {"components", {{{"type", info->name}, {"fields", fields}}}}}}}};

        Scene back(*engine, "back");
        SceneFileError err;
        ASSERT_TRUE(SceneFileLoader::loadSceneText(*engine, file.dump(), info->name + ".json", back, err))
            << err.message();
        GameObject* read = back.findPath("Probe");
        ASSERT_NE(read, nullptr);
        Component* again = nullptr;
        for (const auto& k : read->components())
            if (k->classInfo() == info.get()) again = k.get();
        ASSERT_NE(again, nullptr);
        const json readBack = writtenFields(*info, *again, false);
        for (const FieldInfo& f : info->fields)
            EXPECT_EQ(readBack[f.name], fields[f.name]) << "field " << f.name << " (" << f.codec->typeName() << ")";
        ++checked;
    }
    EXPECT_GT(checked, 0u);
}

TEST_F(ClassRoundTripTest, TheGameRegistersEveryClassAfterItsBase) {
    EXPECT_TRUE(ClassRegistry::get().errors().empty()) << ClassRegistry::get().errors().front();
}

struct EarlyBase : Behaviour {
    int shared = 1;
    static void reflect(ClassBuilder<EarlyBase>& c) { c.field("shared", &EarlyBase::shared); }
};
struct EarlyDerived : EarlyBase {};

// Registers EarlyDerived before its base, then starts the game; exits with its code.
[[noreturn]] void registerEarlyDerivedAndRun(const std::string& data) {
    ClassRegistry& r = ClassRegistry::get();
    r.add<EarlyDerived, EarlyBase>("EarlyDerived");
    if (r.find("EarlyDerived")) std::_Exit(9);  // a class that would inherit nothing is not there to use
    RunOptions o;
    o.headless = true;
    o.scene = "Demo";
    o.frames = 1;
    o.dataDir = data;
    std::_Exit(runGame(o));
}

// In a child process: the refusal stays out of this process's registry.
TEST_F(ClassRoundTripTest, AClassRegisteredBeforeItsBaseIsRefusedAndTheGameDoesNotStart) {
    const std::string data = dir.file("data");
    EXPECT_EXIT(registerEarlyDerivedAndRun(data),
        ::testing::ExitedWithCode(kExitFailed),
        "brightbell: class \"EarlyDerived\" is registered before its base bb::\\(anonymous namespace\\)::EarlyBase: "
        "register bb::\\(anonymous namespace\\)::EarlyBase first");
}

}  // namespace
}  // namespace bb
