/*
 * Runs the character showroom: browsing moves a selected index, and the panels, stat bars and
 * camera follow it. nextteam and backteam change p and shared::count together, show the matching
 * model and choose the locked or owned buttons from the purchase flags. bikeselect compares the
 * points with the row's threshold and opens the buy or not-enough dialog; BUYCAR or a rewarded
 * video then records ownership in the settings. The purchasedcar fields and scorecount are working
 * copies of those settings, loaded in start and refreshed after a purchase.
 */
#include "frontend/gameplay.h"

#include <algorithm>
#include <array>

#include "ads/VideoAdsManager.h"
#include "core/keys.h"
#include "core/script_effects.h"
#include "core/script_helpers.h"
#include "core/shared_values.h"
#include "platform/input.h"
#include "platform/settings.h"

namespace bb {

namespace {

// One showroom character by index. needed and taken are separate: row 1 opens the buy dialog at
// 2000 points but costs 1500, the same amount its price text shows.
struct ShowroomRow {
    std::array<float, 4> bars;  // health, speed, attack, defence
    const char* price;
    const char* hint;
    int needed;  // points that open the buy dialog
    int taken;   // points it costs
};

// Index 0 is always owned; index 3 keeps the bars of the index shown before.
const std::array<ShowroomRow, 4> kRows = {{
    {{0.6f, 0.6f, 0.5f, 0.5f}, "", "", 0, 0},
    {{0.7f, 0.8f, 0.8f, 0.7f}, "1,500", "This Player Will unlock after 3rd level", 2000, 1500},
    {{1, 1, 1, 1}, "3,000", "This Player Will unlock after 6th level", 3000, 3000},
    {{1, 1, 1, 1}, "4,000", "This Player Will unlock after 8th level", 4000, 4000},
}};

Sequence playAfter(Ref<gameplay> self) {
    co_await wait(0.5f);
    // The showroom object may be destroyed during the half second, so the Ref is tested before the
    // engine is reached through it.
    if (!self) co_return;
    self->engine().loadScene(scenes::LevelMap);
    self->engine().time().setTimeScale(1);
}

}  // namespace

void gameplay::reflect(ClassBuilder<gameplay>& c) {
    c.field("bikes", &gameplay::bikes)
        .field("cam", &gameplay::cam)
        .field("pos1", &gameplay::pos1)
        .field("pos2", &gameplay::pos2)
        .field("pos3", &gameplay::pos3)
        .field("pos4", &gameplay::pos4)
        .field("prices", &gameplay::prices)
        .field("score", &gameplay::score)
        .field("carprice", &gameplay::carprice)
        .field("buycar", &gameplay::buycar)
        .field("maincanvas", &gameplay::maincanvas)
        .field("notEnoughscr", &gameplay::notEnoughscr)
        .field("notavail", &gameplay::notavail)
        .field("buy", &gameplay::buy)
        .field("play", &gameplay::play)
        .field("purchasedcar1", &gameplay::purchasedcar1)
        .field("purchasedcar2", &gameplay::purchasedcar2)
        .field("purchasedcar3", &gameplay::purchasedcar3)
        .field("sound_touch", &gameplay::sound_touch)
        .field("speed", &gameplay::speed)
        .field("scorecount", &gameplay::scorecount)
        .field("HealthFiller", &gameplay::HealthFiller)
        .field("SpeedFiller", &gameplay::SpeedFiller)
        .field("AttackFiller", &gameplay::AttackFiller)
        .field("DefenceFiller", &gameplay::DefenceFiller)
        .field("Lock", &gameplay::Lock)
        .field("PlayerLevel", &gameplay::PlayerLevel)
        .op("nextteam", &gameplay::nextteam)
        .op("backteam", &gameplay::backteam)
        .op("bikeselect", &gameplay::bikeselect)
        .op("BUYCAR", &gameplay::BUYCAR)
        .op("DNTBUYCAR", &gameplay::DNTBUYCAR)
        .op("OK", &gameplay::OK)
        .op("OKfalsi", &gameplay::OKfalsi)
        .op("buyflycar", &gameplay::buyflycar)
        .op("watchVideo", &gameplay::watchVideo)
        .op("ifVideoWatched", &gameplay::ifVideoWatched)
        .op("ifVideoNotWatched", &gameplay::ifVideoNotWatched)
        .op("playlevel", &gameplay::playlevel)
        .op("Bikes0", &gameplay::Bikes0)
        .op("Bikes1", &gameplay::Bikes1)
        .op("Bikes2", &gameplay::Bikes2);
}

// An index outside 0 to 3 or an unset spot yields the camera's own position, so update leaves the
// camera where it is.
Vec3 gameplay::spot(int k) const {
    const Ref<GameObject>* spots[] = {&pos1, &pos2, &pos3, &pos4};
    GameObject* g = k >= 0 && k < 4 ? spots[k]->get() : nullptr;
    return g ? g->transform().position() : (cam ? cam->transform().position() : Vec3{0, 0, 0});
}

void gameplay::start() {
    shared::firstLaunch = false;
    shared::logoFirstLaunch = false;
    // Measured once, from the camera's starting place to pos2, and used as the divisor for every
    // later move whichever spot is the goal.
    if (cam && pos2) journeyLength = glm::distance(cam->transform().position(), pos2->transform().position());
    startTime = static_cast<float>(engine().time().time());
    engine().time().setTimeScale(1);
    // The index is shared state that can outlive this scene, so it returns to 0 here to match p
    // and the first model shown below.
    shared::count = 0;
    audio = getComponent<AudioSource>();
    if (audio) {
        audio->volume = 1;
        defaultClip = audio->clip;
    }
    setShown(buycar, false);
    setShown(notEnoughscr, false);
    setShown(notavail, false);
    // Settings are the lasting record; these copies replace whatever the scene supplied through
    // the reflected fields.
    scorecount = engine().settings().getInt(keys::TotalScore);
    purchasedcar1 = engine().settings().getInt(keys::Car[0]);
    purchasedcar2 = engine().settings().getInt(keys::Car[1]);
    purchasedcar3 = engine().settings().getInt(keys::Car[2]);
    if (score) score->text = std::to_string(scorecount);
    for (auto& b : bikes) setShown(b, false);
    if (!bikes.empty()) setShown(bikes[0], true);
    setShown(buy, false);
    setShown(Lock, false);
    setShown(prices, false);
    Bikes0();
}

void gameplay::update() {
    if (engine().input().getKeyDown("escape")) engine().loadScene(scenes::MainMenu);
    if (!cam) return;
    // A camera that starts on pos2 has no way to go: it is there at once.
    float f = journeyLength > 0 ? (static_cast<float>(engine().time().time()) - startTime) * speed / journeyLength : 1.0f;
    // With speed 0.1 and a journey of 5, f is 0.2 after 10 s, so that frame closes a fifth of the
    // remaining gap. From 50 s on f stays at 1 and the camera reaches a newly selected spot in one
    // frame; without the cap it would overshoot.
    f = std::min(f, 1.0f);
    Transform& t = cam->transform();
    t.setPosition(t.position() + (spot(shared::count) - t.position()) * f);
}

void gameplay::click() { playOneShot(*this, sound_touch, 0.7f); }

// k indexes kRows directly and is not checked here; the callers pass 1 to 3, since index 0 is
// never locked. Play is hidden so that it cannot stand beside Buy.
void gameplay::showLocked(int k) {
    setShown(prices, true);
    if (carprice) carprice->text = kRows[static_cast<size_t>(k)].price;
    if (PlayerLevel) PlayerLevel->text = kRows[static_cast<size_t>(k)].hint;
    setShown(buy, true);
    setShown(Lock, true);
    setShown(play, false);
}

void gameplay::showOwned() {
    setShown(prices, false);
    setShown(buy, false);
    setShown(Lock, false);
    setShown(play, true);
}

// The flag is 0 for locked and 1 for owned; another value leaves the buttons as the previous
// character had them.
void gameplay::showByFlag(int k, int flag) {
    if (flag == 0) showLocked(k);
    else if (flag == 1) showOwned();
}

// Reads the total back from the settings, so it must run after BUYCAR has stored the reduced
// points.
void gameplay::refreshAfterBuying() {
    scorecount = engine().settings().getInt(keys::TotalScore);
    if (score) score->text = std::to_string(scorecount);
    setShown(buy, false);
    setShown(Lock, false);
    setShown(prices, false);
    setShown(play, true);
}

void gameplay::showBars(int row) {
    const auto& b = kRows[row].bars;
    if (HealthFiller) HealthFiller->fillAmount = b[0];
    if (SpeedFiller) SpeedFiller->fillAmount = b[1];
    if (AttackFiller) AttackFiller->fillAmount = b[2];
    if (DefenceFiller) DefenceFiller->fillAmount = b[3];
}

void gameplay::Bikes0() { showBars(0); }
void gameplay::Bikes1() { showBars(1); }
void gameplay::Bikes2() { showBars(2); }

// Moving forward stops at index 3, so p and shared::count stay within 0 to 3. On the step from 1
// to 2, q becomes 1 and p becomes 2: model 2 is shown and model 1 hidden.
void gameplay::nextteam() {
    click();
    if (p > 2) return;
    q = p;
    ++p;
    ++shared::count;
    logf("Count : {}", shared::count);
    if (shared::count == 1) {
        Bikes1();
        showByFlag(1, purchasedcar1);
    } else if (shared::count == 2) {
        Bikes2();
        showByFlag(2, purchasedcar2);
    } else if (shared::count == 3) {
        showByFlag(3, purchasedcar3);
    }
    // The size test lets a scene list fewer than four models; the index still moves, but no
    // missing entry is touched.
    if (static_cast<size_t>(p) < bikes.size()) setShown(bikes[static_cast<size_t>(p)], true);
    if (static_cast<size_t>(q) < bikes.size()) setShown(bikes[static_cast<size_t>(q)], false);
}

void gameplay::backteam() {
    click();
    if (p <= 0) return;
    q = p;
    --p;
    --shared::count;
    // Index 0 has no purchase flag, so it goes straight to the owned buttons instead of through
    // showByFlag.
    if (shared::count == 0) {
        Bikes0();
        showOwned();
    } else if (shared::count == 1) {
        Bikes1();
        showByFlag(1, purchasedcar1);
    } else if (shared::count == 2) {
        Bikes2();
        showByFlag(2, purchasedcar2);
    } else if (shared::count == 3) {
        showByFlag(3, purchasedcar3);
    }
    if (static_cast<size_t>(p) < bikes.size()) setShown(bikes[static_cast<size_t>(p)], true);
    if (static_cast<size_t>(q) < bikes.size()) setShown(bikes[static_cast<size_t>(q)], false);
}

void gameplay::bikeselect() {
    click();
    if (shared::count == 0) {
        setShown(buy, false);
        setShown(play, true);
        return;
    }
    if (shared::count < 1 || shared::count > 3) return;
    // The threshold here is needed, not taken: at index 1, 1800 points would cover the cost of
    // 1500 but still lead to the not-enough screen.
    if (scorecount >= kRows[static_cast<size_t>(shared::count)].needed) setShown(buycar, true);
    else setShown(notEnoughscr, true);
    setShown(maincanvas, false);
}

// Completes the purchase that bikeselect offered, and relies on its threshold check having opened
// the dialog.
void gameplay::BUYCAR() {
    click();
    scorecount = engine().settings().getInt(keys::TotalScore);
    setShown(buycar, false);
    const int k = shared::count;
    if (k < 1 || k > 3) return;
    // Car keys start at 0 while characters for sale start at 1, hence k - 1: character 2 is stored
    // under Car[1] and costs its own row's points.
    engine().settings().setInt(keys::Car[k - 1], 1);
    int* copies[] = {&purchasedcar1, &purchasedcar2, &purchasedcar3};
    *copies[k - 1] = 1;
    // Buying character 1 with 2300 points stores 2300 - 1500 = 800. This is written before
    // refreshAfterBuying, which would otherwise show the old total.
    engine().settings().setInt(keys::TotalScore, scorecount - kRows[static_cast<size_t>(k)].taken);
    refreshAfterBuying();
    setShown(maincanvas, true);
}

// Shared ending for both video results. k is the character the result belongs to; outside 1 to 3
// no ownership is written, but the dialogs still close and the main canvas returns.
void gameplay::videoOutcome(bool watched, int k) {
    scorecount = engine().settings().getInt(keys::TotalScore);
    setShown(buycar, false);
    if (k >= 1 && k <= 3) {
        int* copies[] = {&purchasedcar1, &purchasedcar2, &purchasedcar3};
        // An unwatched video never takes back a character already bought.
        if (watched) engine().settings().setInt(keys::Car[k - 1], 1);
        else if (engine().settings().getInt(keys::Car[k - 1]) != 1) engine().settings().setInt(keys::Car[k - 1], 0);
        *copies[k - 1] = engine().settings().getInt(keys::Car[k - 1]);
        if (score) score->text = std::to_string(scorecount);
        setShown(buy, false);
        setShown(Lock, false);
        // Playable now: a price left beside Play would read as still for sale.
        setShown(prices, false);
        setShown(play, true);
    }
    setShown(notEnoughscr, false);
    setShown(maincanvas, true);
}

// These two entries use the index selected when they are called, whereas watchVideo passes on the
// one it captured at the request.
void gameplay::ifVideoWatched() { videoOutcome(true, shared::count); }
void gameplay::ifVideoNotWatched() { videoOutcome(false, shared::count); }

void gameplay::watchVideo() {
    click();
    // The character is the one shown when the video is asked for.
    const int asked = shared::count;
    requestRewardedVideo(*this, [this, asked](bool watched) { videoOutcome(watched, asked); });
}

void gameplay::DNTBUYCAR() {
    click();
    setShown(buycar, false);
    setShown(maincanvas, true);
}

// Closes both dialogs, so it serves whichever of them is open.
void gameplay::OK() {
    click();
    setShown(buycar, false);
    setShown(notEnoughscr, false);
    setShown(maincanvas, true);
}

void gameplay::OKfalsi() {
    setShown(notavail, false);
    setShown(maincanvas, true);
}

void gameplay::buyflycar() {
    setShown(notEnoughscr, true);
    setShown(maincanvas, false);
}

void gameplay::playlevel() {
    click();
    startSequence(playAfter(Ref<gameplay>(this)));
}

}  // namespace bb
