// Hands on a carried object and the chest aimed, on top of the clips.
#include "anim/anim_fixture.h"
#include "platform/anim/ik.h"

namespace bb::test {
namespace {

class IkTest : public AnimTest {
protected:
    // A point in front of the shoulder, exactly one arm's length away.
    GameObject* handPoint(const char* arm, const char* hand, Vec3 direction) {
        Vec3 shoulder = part(arm).position();
        float reach = glm::length(part(hand).position() - shoulder);
        GameObject* p = scene->createObject(std::string("point ") + arm);
        p->transform().setPosition(shoulder + glm::normalize(direction) * reach);
        return p;
    }
};

TEST_F(IkTest, HandsReachTheCarriedObjectAndLetGoWhenSwitchedOff) {
    Animator* a = addAnimator();
    a->setLayerWeight(1, 1);  // the upper layer swings the right arm out sideways
    step(1);  // the pose the targets are measured from (the layer also lifts the hips)
    auto* ik = model->addComponent<Ikscript>();
    GameObject* right = handPoint(rig::ArmR, rig::HandR, {0.2f, -0.3f, 1});
    GameObject* left = handPoint(rig::ArmL, rig::HandL, {-0.2f, -0.3f, 1});
    ik->rightHandObj = &right->transform();
    ik->leftHandObj = &left->transform();
    for (int i = 0; i < 3; ++i) {  // every frame, not just once
        step(1);
        EXPECT_NEAR(glm::distance(part(rig::HandR).position(), right->transform().position()), 0, 1e-3);
        EXPECT_NEAR(glm::distance(part(rig::HandL).position(), left->transform().position()), 0, 1e-3);
    }
    ik->setEnabled(false);
    step(1);
    EXPECT_NEAR(turn(rig::ArmR).z, 90, 0.05);  // the clip's pose again
    EXPECT_NEAR(turn(rig::ArmL).x, 0, 0.05);   // no clip moves it: back at rest
}

TEST_F(IkTest, ChestAimsAtTheTargetWithinItsLimit) {
    auto* ik = model->addComponent<CharacterIK>();
    GameObject* target = scene->createObject("Target");
    Vec3 chest = part(rig::Torso).position();
    target->transform().setPosition(chest + Vec3(1, 0, 1));  // 45 degrees to the right
    ik->target = &target->transform();
    step(2);
    Vec3 fwd = part(rig::Torso).forward();
    EXPECT_NEAR(glm::degrees(std::acos(glm::dot(fwd, glm::normalize(Vec3(1, 0, 1))))), 0, 0.1);
    target->transform().setPosition(chest + Vec3(0, 0, -1));  // behind: turns at most 60
    step(2);
    EXPECT_NEAR(glm::degrees(std::acos(glm::dot(part(rig::Torso).forward(), vec3::forward))), 60, 0.1);
    ik->setEnabled(false);
    step(1);
    EXPECT_NEAR(glm::dot(part(rig::Torso).forward(), vec3::forward), 1, 1e-5);
}

}  // namespace
}  // namespace bb::test
