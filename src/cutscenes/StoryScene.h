// The story before the game: six shots, each showing its actors, placing the camera
// and typing its sentence; after the last (or a skip) the loading screen.
#pragma once
#include <string>
#include <vector>

#include "platform/assets.h"
#include "platform/audio/audio_clip.h"
#include "platform/behaviour.h"
#include "platform/reflect.h"
#include "platform/ui/ui.h"

namespace bb {

class StoryScene : public Behaviour {
public:
    // One shot.
    struct Scenes {
        std::string scene;         // a label
        Ref<GameObject> Actors;    // its children are the shot's actors
        Ref<GameObject> camPosition;
        Ref<GameObject> lookPoint;  // may be empty
        float time = 0;            // seconds the shot lasts
        static void reflect(RecordBuilder<Scenes>& r);
    };

    Ref<GameObject> Camera;
    Ref<Image> panel;                 // its child text label shows the sentence
    Ref<GameObject> multiCam;         // shot 3's rig; child 2 orbits
    std::vector<AssetRef<AudioClip>> sounds;  // not used
    Ref<GameObject> daylight;         // not used
    int lastingScene = 5;
    std::vector<Scenes> SceneNum = std::vector<Scenes>(1);
    bool allow = false;
    int scene = 0;

    static void reflect(ClassBuilder<StoryScene>& c);
    void start() override;
    void update() override;

    void skipStory();
    // The current shot's sentence; empties the panel's text.
    std::string missionStatement();
    // Sentence of a shot (the hero's name is a setting of the build); "" past the six.
    static std::string sentence(int shot);

private:
    void startScene();
    Text* panelText() const;
    Sequence waitForNext(float seconds);
    Sequence typeSentence();
};

// A camera that flies through way-points per shot while two characters walk on.
class Storyboard : public Behaviour {
public:
    struct Scene {
        std::string name;
        std::vector<Ref<GameObject>> positions;  // way-points
        float camSpeed = 0;                      // distance per frame
        static void reflect(RecordBuilder<Scene>& r);
    };

    Ref<GameObject> player, mate;
    Ref<GameObject> Camera1;
    Ref<GameObject> Camera2;  // not used
    float cameraSpeed = 0.5f; // not used
    std::vector<Scene> allScenes = std::vector<Scene>(1);
    int scene = 0;
    int point = 0;
    bool allow = true;
    bool scenePlay = true;
    std::vector<Ref<GameObject>> playerPosition, matePosition;

    static void reflect(ClassBuilder<Storyboard>& c);
    void update() override;

    void nextShot();  // 2 s after a shot's last way-point

private:
    void advanceCamera();
};

// Types a text into a label one character at a time.
class AnimatedDialog : public Behaviour {
public:
    float DelayBetweenChars = 0.01f;
    Ref<Text> TextField;

    static void reflect(ClassBuilder<AnimatedDialog>& c);
    void AnimateText(const std::string& text);
};

// Four lines of dialogue, a plain record.
class TextDialogue : public Behaviour {
public:
    std::string textLine1, textLine2, textLine3, textLine4;
    static void reflect(ClassBuilder<TextDialogue>& c);
};

// Behaviours of the story's actors (the elephant that charges, the robot that stops the story).
class ActionScene : public Behaviour {
public:
    Ref<GameObject> Controller;  // carries the StoryScene

    static void reflect(ClassBuilder<ActionScene>& c);
    void update() override;
    void onControllerColliderHit(const ControllerColliderHit& hit) override;
    void onTriggerEnter(Collider& other) override;
};

// Moves an actor through its character controller when it has one.
void moveActor(GameObject& actor, Vec3 motion);

}  // namespace bb
