/*
 * Runs a quest window from a few flags: the trigger and the keys set them, and onGUI draws the
 * page they select and clears them through its buttons. Opening the window stops time, and
 * closeWindow starts it again, so the flag and the time scale belong together. The player
 * remembered by the trigger is also the source of the QuestLog that CheckQuestSequence reads to
 * move questStep along the clients.
 */
#include "levelplay/QuestTriggerNewC.h"

#include "platform/engine.h"
#include "platform/input.h"
#include "platform/physics/colliders.h"
#include "platform/time.h"
#include "platform/ui/ui_module.h"

namespace bb {

void QuestClient::reflect(ClassBuilder<QuestClient>& c) {
    c.field("quest", &QuestClient::quest).field("finishProgress", &QuestClient::finishProgress);
}

void QuestLog::reflect(ClassBuilder<QuestLog>& c) { c.field("progress", &QuestLog::progress); }

// The sign is tested before the cast to an unsigned index. With three entries, ids 0 to 2 read the
// list, and -1 or 3 gives 0.
int QuestLog::progressOf(int quest) const {
    return quest >= 0 && static_cast<size_t>(quest) < progress.size() ? progress[static_cast<size_t>(quest)] : 0;
}

void QuestTriggerNewC::reflect(ClassBuilder<QuestTriggerNewC>& c) {
    c.field("questClients", &QuestTriggerNewC::questClients)
        .field("questStep", &QuestTriggerNewC::questStep)
        .field("enter", &QuestTriggerNewC::enter)
        .field("showWindow", &QuestTriggerNewC::showWindow)
        .field("showQuest", &QuestTriggerNewC::showQuest)
        .field("showSuccess", &QuestTriggerNewC::showSuccess)
        .field("questPanel", &QuestTriggerNewC::questPanel)
        .field("QuestPrefab", &QuestTriggerNewC::QuestPrefab)
        .field("questData", &QuestTriggerNewC::questData)
        .field("player", &QuestTriggerNewC::player)
        .field("textStyle", &QuestTriggerNewC::textStyle)
        .field("button", &QuestTriggerNewC::button)
        .field("textWindow", &QuestTriggerNewC::textWindow)
        .field("questId", &QuestTriggerNewC::questId)
        .field("questDescription", &QuestTriggerNewC::questDescription)
        .op("deactivateGui", &QuestTriggerNewC::deactivateGui)
        .op("getQuest", &QuestTriggerNewC::getQuest)
        .op("activateGui", &QuestTriggerNewC::activateGui)
        .op("CheckQuestSequence", &QuestTriggerNewC::CheckQuestSequence);
}

void QuestTriggerNewC::onTriggerEnter(Collider& other) {
    if (other.gameObject().tag() != "Player") return;
    // The player is kept after it leaves the volume, since onTriggerExit clears enter alone. The
    // window and CheckQuestSequence can therefore go on using it.
    player = &other.gameObject();
    enter = true;
}

void QuestTriggerNewC::onTriggerExit(Collider&) { enter = false; }

// The cursor is never locked on the platforms we build for: opening and closing the
// window has only the time scale to change.
void QuestTriggerNewC::update() {
    if (engine().input().getKeyDown("e") && enter) {
        showWindow = true;
        engine().time().setTimeScale(0);
    }
    if (engine().input().getKeyDown("u")) {
        showWindow = true;
        questDescription = kWonText;
        showSuccess = true;
        engine().time().setTimeScale(0);
    }
}

// Hides the window and restarts time together. The page flags are left to the caller, which knows
// the page being closed.
void QuestTriggerNewC::closeWindow() {
    showWindow = false;
    engine().time().setTimeScale(1);
}

void QuestTriggerNewC::getQuest() { engine().time().setTimeScale(1); }

void QuestTriggerNewC::onGUI() {
    // Nothing is drawn until a player has entered the volume for the first time.
    if (!player) return;
    const UiModule* ui = uiModule(engine());
    const Vec2 size = ui ? ui->windowSize() : Vec2{1280, 720};
    const float w = size.x, h = size.y;
    if (enter) {
        // Centred across the window and measured from its bottom edge: at 1280 x 720 the prompt
        // spans x 510 to 770 and y 600 to 680.
        const Rect prompt{w / 2 - 130, h - 120, 260, 80};
        if (button) {
            GUI::drawTexture(prompt, button);
        } else {
            // Without the designer's picture the prompt is a primary button naming its key.
            GUIStyle key;
            key.fontSize = 36;
            key.backgroundColor = Color::hex(0xFFB703);
            GUI::box(prompt, "E", key);
        }
    }
    if (!showWindow) return;
    // Without the designer's textures the window still reads as a panel.
    if (textWindow) GUI::drawTexture({80, h - 255, 615, 220}, textWindow);
    else GUI::box({80, h - 255, 615, 220});
    // The panel, its text and its buttons all hang from the bottom edge. At a height of 720 the
    // panel covers y 465 to 685 and the buttons y 620 to 650.
    const Rect label{125, h - 220, 500, 200};
    if (!showQuest && !showSuccess) {
        GUI::label(label, kAskText, textStyle);
        if (GUI::button({200, h - 100, 80, 30}, "Yes")) {
            // Yes only changes the page: showWindow stays set and time stays stopped until the
            // next page's Ok calls closeWindow.
            showQuest = true;
            questDescription.clear();
        }
        if (GUI::button({400, h - 100, 80, 30}, "No")) closeWindow();
    } else if (showQuest) {
        GUI::label(label, questDescription, textStyle);
        if (GUI::button({300, h - 100, 80, 30}, "Ok")) {
            closeWindow();
            // Clearing the page flag lets the next opening begin with the question again.
            showQuest = false;
        }
    } else {
        GUI::label(label, questDescription, textStyle);
        if (GUI::button({300, h - 100, 80, 30}, "Ok")) {
            closeWindow();
            showSuccess = false;
        }
    }
}

// Moves questStep past the clients whose quests are far enough on, several in one call if need be.
// The last client is not tested, as there is none after it, so the step stops there. An empty list
// leaves questStep alone.
void QuestTriggerNewC::CheckQuestSequence() {
    const int last = static_cast<int>(questClients.size()) - 1;
    if (last < 0) return;
    const QuestLog* log = player ? player->getComponent<QuestLog>() : nullptr;
    // Brings a stored step into the list before it is used as an index: with two clients, -1
    // becomes 0 and 5 becomes 1.
    int step = std::max(0, std::min(questStep, last));
    while (step < last) {
        GameObject* client = questClients[static_cast<size_t>(step)].get();
        const QuestClient* giver = client ? client->getComponent<QuestClient>() : nullptr;
        // A missing client, QuestClient or QuestLog ends the walk at this step, as progress cannot
        // be judged without them.
        if (!giver || !log || log->progressOf(giver->quest) < giver->finishProgress + 9) break;
        ++step;
    }
    questStep = step;
}

}  // namespace bb
