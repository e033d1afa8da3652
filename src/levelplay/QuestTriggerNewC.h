// A quest giver: a trigger volume that offers a quest in an on-screen window drawn
// with the immediate-mode GUI ("e" near it opens the window, "u" shows the success
// page), and walks its clients' quest chain on the player's progress.
#pragma once
#include <string>
#include <vector>

#include "platform/behaviour.h"
#include "platform/reflect.h"
#include "platform/ui/gui.h"

namespace bb {

// The least of a quest chain that the quest giver reads: each client gives one
// quest, finished at a progress value; the player carries its progress per quest.
class QuestClient : public Behaviour {
public:
    int quest = 0;           // the quest this client gives
    int finishProgress = 0;  // the progress at which it is finished
    static void reflect(ClassBuilder<QuestClient>& c);
};

class QuestLog : public Behaviour {
public:
    std::vector<int> progress;  // per quest id; a quest without an entry has none
    static void reflect(ClassBuilder<QuestLog>& c);
    int progressOf(int quest) const;
};

class QuestTriggerNewC : public Behaviour {
public:
    std::vector<Ref<GameObject>> questClients = std::vector<Ref<GameObject>>(2);
    int questStep = 0;
    bool enter = false, showWindow = false, showQuest = false, showSuccess = false;
    Ref<GameObject> questPanel, QuestPrefab, questData, player;
    GUIStyle textStyle = readableText();
    AssetRef<Sprite> button, textWindow;
    int questId = 0;
    std::string questDescription;

    static void reflect(ClassBuilder<QuestTriggerNewC>& c);
    void update() override;
    void onGUI() override;
    void onTriggerEnter(Collider& other) override;
    void onTriggerExit(Collider& other) override;

    void deactivateGui() { showWindow = false; }
    void getQuest();
    void activateGui() {}
    void CheckQuestSequence();

    static constexpr const char* kAskText = "Are you ready to start a quest ?";
    static constexpr const char* kWonText = "Congratz you won\nwithout any hussle !";

private:
    // Large, wrapped charcoal text unless the scene gives a style of its own.
    static GUIStyle readableText() {
        GUIStyle s;
        s.fontSize = 30;
        s.wordWrap = true;
        s.alignment = TextAnchor::UpperLeft;
        return s;
    }
    void closeWindow();
};

}  // namespace bb
