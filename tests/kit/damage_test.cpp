// Damage on contact, death at 0 health, revive and experience.
#include "kit/kit_fixture.h"

namespace bb::test {
namespace {

// Checks how CharacterStatus takes damage, dies, revives and levels up, and how a DamageDealer
// shot delivers its damage on contact. The shot tests build a fireball in the engine's template
// scene, instantiate it in front of a target and let simulated time carry it there. The other
// tests call OnDamage, revive or gainEXP directly and step a frame where the effect on the object
// itself is checked.
class DamageTest : public KitTest {
protected:
    // A fireball template: a trigger sphere that flies along its forward.
    GameObject* fireball() {
        GameObject* t = engine->templateScene().createObject("Fireball");
        t->addComponent<SphereCollider>()->isTrigger = true;
        t->getComponent<SphereCollider>()->radius = 0.3f;
        auto* dd = t->addComponent<DamageDealer>();
        dd->speed = 10;
        return t;
    }
    // Setting follows instantiate with no frame in between, so the shot knows its attack values,
    // side and shooter before it can touch anything. It faces +Z, where the tests place their
    // targets.
    GameObject* shoot(GameObject& templ, Vec3 from, GameObject* shooter, int atk, int matk, const char* side) {
        GameObject* shot = engine->instantiate(templ, from, lookRotation(vec3::forward));
        shot->getComponent<DamageDealer>()->Setting(atk, matk, side, shooter);
        return shot;
    }
};

TEST_F(DamageTest, AShotHurtsTheOtherSideOnContactAndIsGone) {
    GameObject* hero = character("Hero", {0, 0, 0}, "Player");
    GameObject* enemy = character("Monster", {0, 0, 6}, "Enemy");
    auto* hp = enemy->getComponent<CharacterStatus>();
    GameObject* templ = fireball();
    // The Ref turns false once the shot is destroyed, which a raw pointer could not show.
    Ref<GameObject> shot = shoot(*templ, {0, 0.6f, 1}, hero, 20, 5, "Player");
    seconds(1);
    EXPECT_EQ(hp->health, 75);  // 100 - (20 + 5)
    EXPECT_FALSE(shot);         // removed on the hit
    EXPECT_EQ(hero->getComponent<CharacterStatus>()->health, 100);
}

TEST_F(DamageTest, SameSideAndTheShooterAreNotHurt) {
    GameObject* hero = character("Hero", {0, 0, 0}, "Player");
    GameObject* friendly = character("Buddy", {0, 0, 4}, "Player");
    GameObject* templ = fireball();
    // The shot must leave its shooter and then reach Buddy four units on, so one flight covers
    // both cases.
    shoot(*templ, {0, 0.6f, 0}, hero, 20, 0, "Player");  // starts inside its shooter
    seconds(1);
    EXPECT_EQ(hero->getComponent<CharacterStatus>()->health, 100);
    EXPECT_EQ(friendly->getComponent<CharacterStatus>()->health, 100);
}

TEST_F(DamageTest, DeathAtZeroLeavesTheBodyAndRemovesAnEnemy) {
    GameObject* enemy = character("Monster", {0, 0, 0}, "Enemy");
    GameObject* body = engine->templateScene().createObject("Bones");
    auto* hp = enemy->getComponent<CharacterStatus>();
    hp->deathBody = body;
    hp->health = 30;
    Ref<GameObject> alive(enemy);
    hp->OnDamage(10, 0);
    EXPECT_EQ(hp->health, 20);
    EXPECT_FALSE(hp->dead);
    // Only 20 is left, so a hit of 50 stops at 0 instead of going to -30.
    hp->OnDamage(50, 0);
    EXPECT_TRUE(hp->dead);
    EXPECT_EQ(hp->health, 0);
    step(1);
    EXPECT_FALSE(alive);
    EXPECT_NE(engine->find("Bones(Clone)"), nullptr);
}

TEST_F(DamageTest, APlayerIsHiddenOnDeathAndRevives) {
    GameObject* hero = character("Hero", {0, 0, 0}, "Player");
    auto* hp = hero->getComponent<CharacterStatus>();
    hp->dodge = true;
    hp->OnDamage(500, 0);
    EXPECT_EQ(hp->health, 100);  // dodging: untouched
    hp->dodge = false;
    hp->OnDamage(500, 0);
    step(1);
    EXPECT_FALSE(hero->activeSelf());
    hp->OnDamage(5, 0);  // nothing happens to the dead
    // The hero was deactivated, not destroyed, so hp is still valid and can be revived while its
    // object is inactive.
    hp->revive();
    EXPECT_TRUE(hero->activeSelf());
    EXPECT_FALSE(hp->dead);
    EXPECT_EQ(hp->health, hp->maxHealth);
}

TEST_F(DamageTest, ExperienceRaisesLevelsHealthAndAttack) {
    GameObject* hero = character("Hero", {0, 0, 0}, "Player");
    auto* s = hero->getComponent<CharacterStatus>();
    step(1);
    // Read after the first frame, so that the check below measures only what the new level adds.
    const int atk0 = s->addAtk;
    s->gainEXP(90);
    EXPECT_EQ(s->level, 1);
    s->gainEXP(40);  // 130: one level (100), 30 left; the next needs 125
    EXPECT_EQ(s->level, 2);
    EXPECT_EQ(s->exp, 30);
    EXPECT_EQ(s->maxExp, 125);
    EXPECT_EQ(s->maxHealth, 110);
    EXPECT_EQ(s->addAtk, atk0 + 2);
    s->gainEXP(-50);  // nothing taken away
    EXPECT_EQ(s->exp, 30);
}

}  // namespace
}  // namespace bb::test
