// The enemy AI noticing, chasing and attacking; the companion following and stopping.
#include "kit/kit_fixture.h"
#include "platform/audio/audio_source.h"
#include "platform/kit/kit_rules.h"

namespace bb::test {
namespace {

class AiTest : public KitTest {
protected:
    // Hands the new object back through g and returns its AI. The tests' distances are chosen
    // around these settings: notice within 15, stop at 2, run 4 units a second.
    EnemyAI* enemy(GameObject*& g, Vec3 at) {
        g = character("Monster", at, "Enemy");
        auto* ai = g->addComponent<EnemyAI>();
        ai->detectRange = 15;
        ai->approachDistance = 2;
        ai->speed = 4;
        return ai;
    }
    CompanionAI* companion(GameObject* pet, GameObject* master) {
        auto* ai = pet->addComponent<CompanionAI>();
        ai->master = master;
        return ai;
    }
};

TEST_F(AiTest, EnemyNoticesApproachesAndAttacksThePlayer) {
    GameObject* hero = character("Hero", {0, 0, 0}, "Player");
    GameObject* monster = nullptr;
    EnemyAI* ai = enemy(monster, {0, 0, 10});
    step(2);
    // As these tests read followState, 0 is moving towards the target, 1 is fighting it and 2 is
    // standing with nothing to go to.
    EXPECT_EQ(ai->followState, 0);  // noticed at 10 < 15
    seconds(1);
    float d = flat(hero, monster);
    // From 10 units away, one second at speed 4 leaves about 6. The limit of 7 allows for a slow
    // start.
    EXPECT_LT(d, 7.0f);  // ran about 4 units
    seconds(2);
    EXPECT_EQ(ai->followState, 1);  // close: attacking
    EXPECT_LE(flat(hero, monster), 2.0f);
    EXPECT_GT(flat(hero, monster), 1.0f);  // stops at its approach distance
    auto* hp = hero->getComponent<CharacterStatus>();
    const int blow = monster->getComponent<CharacterStatus>()->addAtk + monster->getComponent<CharacterStatus>()->addMatk;
    seconds(3.2f);  // about two attacks, one each 1.5 s
    // Health after n equal blows is 100 - n * blow, which has the same remainder as 100. This
    // checks that only whole blows landed, and the next two lines bound n to 2 or 3.
    EXPECT_EQ(hp->health % blow, 100 % blow);
    EXPECT_LE(hp->health, 100 - 2 * blow);
    EXPECT_GE(hp->health, 100 - 3 * blow);
}

TEST_F(AiTest, EnemyIgnoresAFarPlayerAndGivesUpAfterLosingSight) {
    GameObject* hero = character("Hero", {0, 0, 0}, "Player");
    GameObject* monster = nullptr;
    // 20 units is beyond the detect range of 15, so the enemy must neither change state nor move.
    EnemyAI* ai = enemy(monster, {0, 0, 20});
    seconds(1);
    EXPECT_EQ(ai->followState, 2);
    EXPECT_NEAR(monster->transform().position().z, 20, 0.05f);
    // Noticed once close enough, then the player runs far away.
    hero->transform().setPosition({0, 0.6f, 8});
    // The player is now about 12 units from the monster, inside its range of 15.
    seconds(0.5f);
    EXPECT_EQ(ai->followState, 0);
    // The chase has covered only a couple of units, so this puts the player more than 70 away.
    hero->transform().setPosition({0, 0.6f, -60});
    seconds(0.5f);
    EXPECT_EQ(ai->followState, 2);
}

TEST_F(AiTest, FrozenOrTargetlessEnemyStandsStill) {
    GameObject* monster = nullptr;
    EnemyAI* ai = enemy(monster, {0, 0, 0});
    seconds(1);  // no player at all
    EXPECT_EQ(ai->followState, 2);
    GameObject* hero = character("Hero", {0, 0, 5}, "Player");
    // Frozen before the next step, so the enemy never gets a chance to move although the player is
    // only 5 units off.
    monster->getComponent<CharacterStatus>()->freeze = true;
    seconds(1);
    EXPECT_NEAR(flat(hero, monster), 5, 0.05f);
}

TEST_F(AiTest, ActivateSkillClosesInCastsAndSetsUpTheShot) {
    GameObject* hero = character("Hero", {0, 0, 0}, "Player");
    GameObject* monster = nullptr;
    EnemyAI* ai = enemy(monster, {0, 0, 8});
    // Kept below the 4.5 passed to ActivateSkill, so the ordinary stopping distance does not hold
    // the enemy back before the skill's own distance is reached.
    ai->approachDistance = 1;
    // The skill lives in the template scene and the enemy spawns a copy of it, which is why the
    // lookup below asks for the name with "(Clone)".
    GameObject* skill = engine->templateScene().createObject("Quake");
    skill->addComponent<DamageDealer>();
    step(1);
    ai->ActivateSkill(skill, 0.5f, 1.0f, "humanoid/punch", 4.5f);
    EXPECT_TRUE(ai->casting());
    // Closing from 8 to 4.5 is 3.5 units, just under 0.9 s at speed 4, which leaves time for the
    // cast.
    seconds(2);
    GameObject* shot = engine->find("Quake(Clone)");
    ASSERT_NE(shot, nullptr);
    auto* dd = shot->getComponent<DamageDealer>();
    EXPECT_EQ(dd->shooterTag, "Enemy");
    EXPECT_EQ(dd->shooter.get(), monster);
    EXPECT_LE(flat(hero, monster), 4.5f);
    seconds(1);
    EXPECT_FALSE(ai->casting());  // rested, back to plain attacks
}

TEST_F(AiTest, CompanionFollowsItsMasterStopsCloseAndStaysWhenTold) {
    GameObject* hero = character("Hero", {10, 0, 0}, "Player");
    GameObject* pet = character("Pet", {0, 0, 0});
    CompanionAI* ai = companion(pet, hero);
    ai->followDistance = 3;
    ai->speed = 5;
    seconds(0.5f);
    EXPECT_EQ(ai->followState, 0);
    // The pet has 10 - 3 = 7 units to cover, 1.4 s at speed 5, so it is still moving at 0.5 s and
    // has long stopped by 3 s.
    seconds(2.5f);
    EXPECT_NEAR(flat(hero, pet), 3, 0.1f);  // stopped at its distance
    EXPECT_EQ(ai->followState, 2);
    Vec3 stopped = pet->transform().position();
    seconds(1);
    EXPECT_NEAR(glm::distance(pet->transform().position(), stopped), 0, 0.02f);
    // Told to stay, it lets the master walk off; told to follow, it comes along.
    ai->stop();
    EXPECT_FALSE(ai->allowFollowing);
    hero->transform().setPosition({30, 0.6f, 0});
    seconds(1);
    EXPECT_NEAR(glm::distance(pet->transform().position(), stopped), 0, 0.02f);
    ai->follow();
    // From about x = 7 to x = 27 is 20 units, some 4 s at speed 5.
    seconds(6);
    EXPECT_NEAR(flat(hero, pet), 3, 0.1f);
}

TEST_F(AiTest, CompanionFightsAnEnemyThatComesNear) {
    GameObject* hero = character("Hero", {0, 0, 0}, "Player");
    GameObject* pet = character("Pet", {2, 0, 0});
    CompanionAI* ai = companion(pet, hero);
    ai->detectRange = 10;
    // 6 units from the pet, inside its range of 10, so the fight takes precedence over staying
    // with the master.
    GameObject* monster = character("Monster", {2, 0, 6}, "Enemy");
    seconds(3);
    EXPECT_EQ(ai->followState, 1);
    EXPECT_LT(monster->getComponent<CharacterStatus>()->health, 100);
}

// The sides are the game's to name: another game's tags, and none at all.
TEST_F(AiTest, TheSidesAreTheTagsTheGameNames) {
    // The rules are shared by the whole process. The guard below puts this copy back in its
    // destructor, which also runs when a failed ASSERT leaves the test early.
    const KitRules game = kitRules();
    struct Restore {
        KitRules rules;
        ~Restore() { setKitRules(rules); }
    } restore{game};
    setKitRules({"Knight", "Goblin"});
    // The decoy is nearer to the monster than the knight, 10 units against 13, and both are within
    // 15. Choosing the knight therefore shows that the named tag decides, not distance or the word
    // "Player".
    GameObject* player = character("Pupil", {0, 0, 0}, "Player");
    GameObject* knight = character("Knight", {0, 0, -3}, "Knight");
    GameObject* monster = character("Monster", {0, 0, 10}, "Goblin");
    auto* ai = monster->addComponent<EnemyAI>();
    ai->detectRange = 15;
    seconds(0.5f);
    ASSERT_NE(ai->followTarget.get(), nullptr);
    EXPECT_EQ(&ai->followTarget->gameObject(), knight) << "the knight is this game's player";
    auto* pet = character("Pet", {2, 0, 8})->addComponent<CompanionAI>();
    pet->master = knight;
    pet->detectRange = 10;
    seconds(3);
    EXPECT_LT(monster->getComponent<CharacterStatus>()->health, 100) << "the companion fights the goblin";
    // A character of the game's player side is kept for revive; a "Player" here is not that side.
    knight->getComponent<CharacterStatus>()->Death();
    // The Ref must be taken before the death, because it is what tells afterwards that the object
    // is gone. The raw pointer cannot.
    Ref<GameObject> pupil(player);
    player->getComponent<CharacterStatus>()->Death();
    step(1);
    EXPECT_FALSE(knight->activeSelf());
    EXPECT_FALSE(pupil);
    // A game that names no sides: enemies find no one by tag.
    setKitRules({});
    // Only 5 units from the enemy made next, well within its range, so distance cannot be the
    // reason that no one is found.
    character("Loner", {30, 0, 0}, "Untagged");
    auto* lost = character("Lost", {30, 0, 5}, "Goblin")->addComponent<EnemyAI>();
    lost->detectRange = 15;
    seconds(0.5f);
    EXPECT_EQ(lost->followTarget.get(), nullptr);
    EXPECT_EQ(lost->followState, 2);
}

TEST_F(AiTest, CompanionShoutsWhenItAttacksAndCriesWhenHit) {
    GameObject* hero = character("Hero", {0, 0, 0}, "Player");
    GameObject* pet = character("Pet", {2, 0, 0});
    auto* voice = pet->addComponent<AudioSource>();
    // Keeps the source silent at the start, so the one-shot count reflects only what the AI plays.
    voice->playOnAwake = false;
    CompanionAI* ai = companion(pet, hero);
    ai->attackVoice.name = "click";
    ai->attackVoice.ptr = Assets::get().load<AudioClip>("click");
    // Both voices share one clip, so the cry and the shout are told apart by when they play.
    ai->hurtVoice = ai->attackVoice;
    ASSERT_TRUE(ai->attackVoice);
    step(1);
    pet->getComponent<CharacterStatus>()->OnDamage(10, 0);  // "Flinch" by name
    EXPECT_EQ(voice->playingOneShots(), 1u);
    seconds(0.5f);  // the cry is over
    ASSERT_EQ(voice->playingOneShots(), 0u);
    // Added only now, so no attack could shout while the cry was being checked.
    character("Monster", {2, 0, 1.5f}, "Enemy");
    size_t heard = 0;
    // Polls for up to 25 * 0.02 = 0.5 s and stops at the first step with a sound, since a short
    // shout could be over before a fixed wait ended.
    for (int i = 0; i < 25 && heard == 0; ++i) {
        step(1, 0.02);
        heard = voice->playingOneShots();
    }
    EXPECT_EQ(ai->followState, 1);
    EXPECT_EQ(heard, 1u);
}

}  // namespace
}  // namespace bb::test
