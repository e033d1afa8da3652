/*
 * Scripted scenes that advance by timers and per-frame steps. StoryScene runs a chain: startScene
 * sets up a shot and starts its typing and its timer, the timer steps scene and calls startScene
 * again, and update moves the actors while allow is set. Storyboard instead flies a camera through
 * lists of points and uses a delayed nextShot between lists. The dialogue code types text into a
 * field, and ActionScene reacts to collisions and can halt StoryScene's motion by clearing allow.
 */
#include "cutscenes/StoryScene.h"

#include "core/build_settings.h"
#include "core/keys.h"
#include "core/script_helpers.h"
#include "platform/anim/animation.h"
#include "platform/anim/animator.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/rigidbody.h"
#include "platform/settings.h"

namespace bb {

// The motion is the whole displacement for this call, so a caller that wants a speed multiplies by
// the frame time first. An actor with a CharacterController goes through move, which respects
// collisions; others are shifted directly.
void moveActor(GameObject& actor, Vec3 motion) {
    if (auto* cc = actor.getComponent<CharacterController>()) cc->move(motion);
    else actor.transform().setPosition(actor.transform().position() + motion);
}

namespace {
// Null for an empty parent or an index outside its children, so a shot with fewer actors just
// skips their moves.
GameObject* childOf(const Ref<GameObject>& parent, int i) {
    GameObject* p = parent.get();
    if (!p || i < 0 || i >= p->transform().childCount()) return nullptr;
    return &p->transform().child(i)->gameObject();
}

Animator* animatorOf(GameObject* g) { return g ? g->getComponentInChildren<Animator>() : nullptr; }
}  // namespace

// ---- StoryScene --------------------------------------------------------------------------

void StoryScene::Scenes::reflect(RecordBuilder<Scenes>& r) {
    r.field("scene", &Scenes::scene)
        .field("Actors", &Scenes::Actors)
        .field("camPosition", &Scenes::camPosition)
        .field("lookPoint", &Scenes::lookPoint)
        .field("time", &Scenes::time);
}

void StoryScene::reflect(ClassBuilder<StoryScene>& c) {
    c.field("Camera", &StoryScene::Camera)
        .field("panel", &StoryScene::panel)
        .field("multiCam", &StoryScene::multiCam)
        .field("sounds", &StoryScene::sounds)
        .field("daylight", &StoryScene::daylight)
        .field("lastingScene", &StoryScene::lastingScene)
        .field("SceneNum", &StoryScene::SceneNum)
        .field("allow", &StoryScene::allow)
        .field("scene", &StoryScene::scene)
        .op("skipStory", &StoryScene::skipStory);
}

std::string StoryScene::sentence(int shot) {
    const std::string hero = build::kHeroName;
    switch (shot) {
        case 0: return "Center City was known as one of the peaceful city untill the crime rate suddenly increased";
        case 1:
            return "Mafia and drug dealers took over the city, money corrputed some police members and the innocent "
                   "civilians were suffering";
        case 2:
            return "Advanced Research Laboratory was successfull in preparing the enhanced soldier named as '" + hero +
                   "' ";
        case 3: return "Soldier was genetically enhanced, highly trained fighter and equipped with a JetPack.";
        case 4: return "Project " + hero + " is met with applause and now ready to be released.";
        case 5: return "Its time to restore the Peace...";
        default: return "";
    }
}

Text* StoryScene::panelText() const {
    GameObject* p = panel ? &panel->gameObject() : nullptr;
    return p ? p->getComponentInChildren<Text>(true) : nullptr;
}

void StoryScene::start() {
    // Every shot's actors start hidden; startScene then shows one group at a time.
    for (auto& s : SceneNum) setShown(s.Actors, false);
    // The story has six shots, but never more than it has records for.
    lastingScene = std::min(5, static_cast<int>(SceneNum.size()) - 1);
    // An empty list gives -1 here, four records give 3 and eight give 5.
    if (lastingScene < 0) {
        logf("StoryScene: no shots; the story is skipped");
        skipStory();
        return;
    }
    startScene();
}

// Typing and timing start side by side and do not wait for each other. The timer, waitForNext,
// comes back here after stepping scene, which links the shots.
void StoryScene::startScene() {
    if (scene < 0 || scene >= static_cast<int>(SceneNum.size())) return;
    Scenes& s = SceneNum[static_cast<size_t>(scene)];
    setShown(s.Actors, true);
    // The position is set before lookAt, because the direction to the point depends on where the
    // camera stands.
    if (Camera && s.camPosition) Camera->transform().setPosition(s.camPosition->transform().position());
    if (s.lookPoint) {
        logf("{}", s.lookPoint->name());
        if (Camera) Camera->transform().lookAt(s.lookPoint->transform());
    }
    startSequence(typeSentence());
    startSequence(waitForNext(s.time));
}

// Clears the panel for the new sentence; a shot without one returns first and leaves the old text
// standing.
std::string StoryScene::missionStatement() {
    std::string s = sentence(scene);
    if (s.empty()) return s;
    if (Text* t = panelText()) t->text.clear();
    return s;
}

// The shot's end does not stop the typing, so a shot's time should cover its sentence: 100
// characters need at least 2 s.
Sequence StoryScene::typeSentence() {
    const std::string s = missionStatement();
    for (char ch : s) {
        co_await wait(0.02f);
        if (Text* t = panelText()) t->text.push_back(ch);
    }
}

// allow lets update move the actors for the length of the shot. ActionScene may clear it sooner,
// which freezes the motion while this wait runs on.
Sequence StoryScene::waitForNext(float seconds) {
    allow = true;
    co_await wait(seconds);
    allow = false;
    if (scene >= 0 && scene < static_cast<int>(SceneNum.size())) setShown(SceneNum[static_cast<size_t>(scene)].Actors, false);
    ++scene;
    // lastingScene is the last index to play, not a count: with 5, the story ends when scene
    // becomes 6.
    if (scene <= lastingScene) {
        startScene();
    } else {
        co_await wait(0.2f);
        skipStory();
    }
}

// Reached after the last shot, from an empty story, or through the registered op. The level's name
// is stored before the loading scene is requested.
void StoryScene::skipStory() {
    engine().settings().setText(keys::Scene, scenes::Level);
    engine().loadScene(scenes::Loading);
}

void StoryScene::update() {
    if (!allow || scene < 0 || scene >= static_cast<int>(SceneNum.size())) return;
    const Scenes& s = SceneNum[static_cast<size_t>(scene)];
    const float dt = engine().time().deltaTime();
    switch (scene) {
        case 0:
            // Without a point to look at, the camera stays where the shot put it.
            if (Camera && s.lookPoint) {
                Vec3 from = Camera->transform().position(), to = s.lookPoint->transform().position();
                Vec3 d = to - from;
                const float len = glm::length(d);
                // Steps 0.1 units per frame and lands exactly on the point once within that
                // distance, which also avoids dividing by a zero length. From 0.25 away the
                // distance goes 0.15, 0.05, 0.
                Camera->transform().setPosition(len <= 0.1f ? to : from + d / len * 0.1f);
            }
            break;
        case 1:
            if (GameObject* a = childOf(s.Actors, 0)) moveActor(*a, Vec3{-0.6f * dt, 0, 0});
            // These two walk against the first actor, at the same 0.6 units per second.
            for (int i : {1, 2})
                if (GameObject* a = childOf(s.Actors, i)) moveActor(*a, Vec3{0.6f * dt, 0, 0});
            break;
        case 3: {
            // This shot is seen through multiCam; shot 4 hands the picture back to Camera.
            setShown(multiCam, true);
            setShown(Camera, false);
            if (Animator* a = animatorOf(childOf(s.Actors, 0))) a->play("punch");
            if (Animator* a = animatorOf(childOf(s.Actors, 1))) a->play("blend_shoot_1");
            GameObject* orbit = childOf(multiCam, 2);
            GameObject* target = childOf(s.Actors, 2);
            // The third child of multiCam circles the third actor; without either one the orbit is
            // skipped.
            if (orbit && target) {
                orbit->transform().lookAt(target->transform());
                orbit->transform().rotateAround(target->transform().position(), vec3::up, 60.0f * dt);
            }
            break;
        }
        case 4:
            setShown(multiCam, false);
            setShown(Camera, true);
            if (GameObject* a = childOf(s.Actors, 0)) {
                moveActor(*a, Vec3{1.0f * dt, 0, 0});
                if (Animator* an = animatorOf(a)) an->setBool("walk", true);
            }
            break;
        default:
            break;
    }
}

// ---- Storyboard -----------------------------------------------------------------------------

void Storyboard::Scene::reflect(RecordBuilder<Scene>& r) {
    r.field("name", &Scene::name).field("positions", &Scene::positions).field("camSpeed", &Scene::camSpeed);
}

void Storyboard::reflect(ClassBuilder<Storyboard>& c) {
    c.field("player", &Storyboard::player)
        .field("mate", &Storyboard::mate)
        .field("Camera1", &Storyboard::Camera1)
        .field("Camera2", &Storyboard::Camera2)
        .field("cameraSpeed", &Storyboard::cameraSpeed)
        .field("allScenes", &Storyboard::allScenes)
        .field("scene", &Storyboard::scene)
        .field("point", &Storyboard::point)
        .field("allow", &Storyboard::allow)
        .field("scenePlay", &Storyboard::scenePlay)
        .field("playerPosition", &Storyboard::playerPosition)
        .field("matePosition", &Storyboard::matePosition)
        .op("nextShot", &Storyboard::nextShot);
}

// allow gates everything, scenePlay only the camera, so both characters keep moving along z at 2
// units per second during the pause between shots.
void Storyboard::update() {
    if (!allow) return;
    if (scenePlay) advanceCamera();
    const float dt = engine().time().deltaTime();
    for (auto* who : {&player, &mate})
        if (GameObject* g = who->get()) moveActor(*g, Vec3{0, 0, 2.0f * dt});
}

// Moves at most camSpeed per call towards the current point. Arrival is noticed on the call after
// landing: with camSpeed 0.5 and 1.2 to go, the distance runs 0.7, 0.2, 0, and the fourth call
// steps point.
void Storyboard::advanceCamera() {
    // The flight ends with the last shot: nothing steps past the list.
    if (scene < 0 || scene >= static_cast<int>(allScenes.size()) || !Camera1) return;
    const Scene& s = allScenes[static_cast<size_t>(scene)];
    if (point >= 0 && point < static_cast<int>(s.positions.size()) && s.positions[static_cast<size_t>(point)]) {
        Vec3 target = s.positions[static_cast<size_t>(point)]->transform().position();
        Transform& cam = Camera1->transform();
        // Closer than this counts as arrived, so the length divided by below is never zero.
        if (glm::length(cam.position() - target) > 1e-4f) {
            if (player) cam.lookAt(player->transform());
            Vec3 d = target - cam.position();
            const float len = glm::length(d);
            cam.setPosition(len <= s.camSpeed ? target : cam.position() + d / len * s.camSpeed);
        } else {
            ++point;
        }
    } else {
        // An empty slot or a point outside the list costs one call and is passed over.
        ++point;
    }
    // A shot without positions also ends here, on its first call, since point has become 1 and the
    // size is 0.
    if (point >= static_cast<int>(s.positions.size())) {
        point = 0;
        // Holds the camera for the 2 s until nextShot sets the flag again; after the last shot
        // nothing is scheduled and the camera stays put.
        scenePlay = false;
        if (scene + 1 < static_cast<int>(allScenes.size())) invoke("nextShot", 2.0f);
    }
}

void Storyboard::nextShot() {
    scenePlay = true;
    ++scene;
    if (scene >= static_cast<int>(allScenes.size())) return;
    const Scene& s = allScenes[static_cast<size_t>(scene)];
    // A cut, not a flight: the camera starts on point 0, so advanceCamera finds it reached and
    // goes on to point 1.
    if (Camera1 && !s.positions.empty() && s.positions[0]) Camera1->transform().setPosition(s.positions[0]->transform().position());
    // Only the second shot places the characters; in the others they carry on from where they are.
    if (scene == 1) {
        auto place = [](const Ref<GameObject>& who, const std::vector<Ref<GameObject>>& spots) {
            GameObject* g = who.get();
            GameObject* at = spots.empty() ? nullptr : spots[0].get();
            if (!g || !at) return;
            g->transform().setPosition(at->transform().position());
            g->transform().setEulerAngles(at->transform().eulerAngles());
        };
        place(player, playerPosition);
        place(mate, matePosition);
    }
}

// ---- AnimatedDialog, TextDialogue ------------------------------------------------------------

namespace {
// The text is taken by value because the sequence outlives the call that started it. No delay
// precedes the first character, so five characters at 0.1 s take about 0.4 s.
Sequence typeInto(Ref<Text> field, std::string text, float delay) {
    for (size_t i = 0; i < text.size(); ++i) {
        if (i > 0) co_await wait(delay);
        // The field may be destroyed during a wait, which ends the typing.
        if (!field) co_return;
        field->text.push_back(text[i]);
    }
}
}  // namespace

void AnimatedDialog::reflect(ClassBuilder<AnimatedDialog>& c) {
    c.field("DelayBetweenChars", &AnimatedDialog::DelayBetweenChars)
        .field("TextField", &AnimatedDialog::TextField)
        .op("AnimateText", &AnimatedDialog::AnimateText);
}

void AnimatedDialog::AnimateText(const std::string& text) {
    if (!TextField) return;
    // typeInto only appends, so the old text has to go first.
    TextField->text.clear();
    startSequence(typeInto(TextField, text, DelayBetweenChars));
}

void TextDialogue::reflect(ClassBuilder<TextDialogue>& c) {
    c.field("textLine1", &TextDialogue::textLine1)
        .field("textLine2", &TextDialogue::textLine2)
        .field("textLine3", &TextDialogue::textLine3)
        .field("textLine4", &TextDialogue::textLine4);
}

// ---- ActionScene -------------------------------------------------------------------------------

void ActionScene::reflect(ClassBuilder<ActionScene>& c) { c.field("Controller", &ActionScene::Controller); }

void ActionScene::update() {
    // The object's name serves as its state: the first controller hit renames it, which ends this
    // walk of 0.1 units per update.
    if (gameObject().name() == "ELEPHANT") moveActor(gameObject(), Vec3{0.1f, 0, 0});
}

void ActionScene::onControllerColliderHit(const ControllerColliderHit& hit) {
    const std::string& me = gameObject().name();
    // The renamed object still passes, so later hits repeat the attack and the push although the
    // walk has stopped.
    if (me != "ELEPHANT" && me != "expired") return;
    if (auto* anim = getComponent<Animation>()) anim->crossFade("TuskComboAttack");
    gameObject().setName("expired");
    if (hit.gameObject && hit.gameObject->name() == "HitCar")
        if (auto* body = hit.gameObject->getComponent<Rigidbody>()) body->addForce(transform().forward() * 400.0f);
}

// Only the object named Robot entering the one named Trigger counts. Clearing allow stops the
// motion in StoryScene::update, but the shot's timer goes on and the next shot sets allow again.
void ActionScene::onTriggerEnter(Collider& other) {
    if (other.gameObject().name() != "Trigger" || gameObject().name() != "Robot") return;
    if (GameObject* c = Controller.get())
        if (auto* story = c->getComponent<StoryScene>()) story->allow = false;
    if (auto* anim = getComponent<Animation>()) anim->crossFade("gun idle");
}

}  // namespace bb
