// 2D bodies and circle colliders: what the drag-a-ball task needs of them.
#include "physics/physics_fixture.h"

namespace bb::test {
namespace {

class Physics2DTest : public PhysicsTest {
protected:
    // Bodies lie at z 0 and take just x and y from the caller. The body has no material, so it
    // does not bounce unless a test gives it one.
    GameObject* ball2d(const std::string& name, Vec2 pos, float radius = 0.5f) {
        GameObject* g = object(name, {pos, 0});
        g->addComponent<Rigidbody2D>();
        g->addComponent<CircleCollider2D>()->radius = radius;
        return g;
    }
    GameObject* ground() {
        // A row of static circles is enough ground for a ball to land on.
        GameObject* g = object("Ground", {0, -100, 0});
        // The top of this one large circle is at y -100 + 99.5 = -0.5, so a ball of radius 0.5 at
        // x 0 rests with its centre at y 0. It has no Rigidbody2D and therefore stays put. The
        // surface is nearly flat near the middle: at x 1 the resting height is just 0.005 lower.
        g->addComponent<CircleCollider2D>()->radius = 99.5f;
        return g;
    }
};

TEST_F(Physics2DTest, FallsByItsGravityScaleAndStopsWhenItIsZero) {
    GameObject* a = ball2d("A", {0, 10});
    GameObject* b = ball2d("B", {5, 10});
    b->getComponent<Rigidbody2D>()->gravityScale = 2;
    GameObject* c = ball2d("C", {10, 10});
    c->getComponent<Rigidbody2D>()->setGravityScale(0);
    steps(50);
    float fallA = 10 - a->transform().position().y;
    float fallB = 10 - b->transform().position().y;
    // Free fall for one second is 4.905 units. Adding up 50 separate steps gives slightly more,
    // about 5.0, which the tolerance allows for.
    EXPECT_NEAR(fallA, 0.5f * 9.81f, 0.3f);
    EXPECT_NEAR(fallB / fallA, 2.0f, 0.05f);
    EXPECT_FLOAT_EQ(c->transform().position().y, 10.0f);
    EXPECT_FLOAT_EQ(a->transform().position().z, 0.0f);
}

TEST_F(Physics2DTest, DraggingMovesTheBodyAndReleasingGivesItABouncyMaterial) {
    ground();
    GameObject* g = ball2d("Ball", {0, 3});
    auto* rb = g->getComponent<Rigidbody2D>();
    auto* col = g->getComponent<CircleCollider2D>();
    steps(1);
    // Touch begins on the ball: held still where the finger takes it.
    ASSERT_TRUE(col->overlapPoint({0.3f, 3.2f}));
    // The point is about 0.63 from the centre and so outside the radius of 0.5, while the one
    // before is about 0.36 away.
    EXPECT_FALSE(col->overlapPoint({0.6f, 3.2f}));
    rb->setFreezeRotation(true);
    rb->setVelocity({0, 0});
    rb->setGravityScale(0);
    col->setSharedMaterial(nullptr);
    EXPECT_EQ(col->sharedMaterial(), nullptr);
    // With gravity and velocity at zero, the body must arrive at the target and stay there for the
    // remaining steps, without drifting on from the speed of the move.
    rb->movePosition({1, 4});
    steps(10);
    EXPECT_NEAR(g->transform().position().x, 1, 1e-4f);
    EXPECT_NEAR(g->transform().position().y, 4, 1e-4f);
    // The world's own lookup must find the collider at the new place, not where the touch began.
    EXPECT_EQ(world->overlapPoint2D({1.1f, 4}), col);
    // Released: falls, and bounces off the ground.
    rb->setFreezeRotation(false);
    rb->setGravityScale(2);
    PhysicsMaterial2D bouncy{0.4f, 0.75f};
    col->setSharedMaterial(&bouncy);
    ASSERT_NE(col->sharedMaterial(), nullptr);
    EXPECT_FLOAT_EQ(col->sharedMaterial()->bounciness, 0.75f);
    float lowest = 100, highestAfter = -100;
    bool bounced = false;
    for (int i = 0; i < 150; ++i) {
        steps(1);
        float y = g->transform().position().y;
        float vy = rb->velocity().y;
        // The first clearly upward speed marks the bounce. It is tested before the heights are
        // recorded, so that step already counts as part of the climb.
        if (!bounced && vy > 0.5f) bounced = true;
        if (!bounced) lowest = std::min(lowest, y);
        else highestAfter = std::max(highestAfter, y);
    }
    EXPECT_TRUE(bounced);
    EXPECT_NEAR(lowest, 0, 0.2f);  // sampled once a step, at up to 0.2 units a step
    // A bounce keeps 0.75 of the speed and so 0.75 × 0.75 = 0.56 of the height: from a drop of 4
    // units, ideally about 2.25.
    EXPECT_GT(highestAfter, 1.0f) << "a bounce of 0.75 climbs back well above the ground";
}

TEST_F(Physics2DTest, WithoutBouncinessItLandsAndStays) {
    ground();
    GameObject* g = ball2d("Ball", {0, 3});
    // Three seconds, the same time as in the bouncing test, so a ball that did rebound would have
    // had time to show it.
    steps(150);
    EXPECT_NEAR(g->transform().position().y, 0, 0.05f);
    EXPECT_NEAR(g->getComponent<Rigidbody2D>()->velocity().y, 0, 0.05f);
}

TEST_F(Physics2DTest, PointTestsFollowOffsetAndScaleWithoutAWorld) {
    // The new engine has no physics module, so the point tests below have to be worked out from
    // the transform and the collider's fields.
    engine = std::make_unique<Engine>(EngineConfig{});
    Scene& s = engine->newScene("Bare");
    GameObject* g = s.createObject("Coin");
    g->transform().setPosition({2, 2, 5});
    g->transform().setLocalScale({2, 2, 1});
    auto* c = g->addComponent<CircleCollider2D>();
    c->radius = 0.5f;
    c->offset = {1, 0};
    EXPECT_TRUE(c->overlapPoint({4, 2}));    // centre at 2 + 1×2
    EXPECT_TRUE(c->overlapPoint({4.9f, 2})); // radius 0.5×2
    // The scaled circle covers x 3 to 5 at y 2, so the object's own position lies outside it.
    EXPECT_FALSE(c->overlapPoint({2, 2}));
}

}  // namespace
}  // namespace bb::test
