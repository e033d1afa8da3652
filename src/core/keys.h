// The one register of stored-setting keys and scene names. Every script names a
// key or a scene through these constants, never by a literal of its own.
#pragma once

namespace bb::keys {

// ---- stored settings (integer unless marked text) --------------------------------
inline constexpr const char* Quest = "Quest";                  // level to play next
inline constexpr const char* SavedQuest = "SavedQuest";        // highest level unlocked
inline constexpr const char* TotalScore = "TotalScore";        // score, spent on characters and classes
inline constexpr const char* Class[8] = {"Class1", "Class2", "Class3", "Class4",
                                         "Class5", "Class6", "Class7", "Class8"};  // 1 unlocked
inline constexpr const char* Car[8] = {"car1", "car2", "car3", "car4",
                                       "car5", "car6", "car7", "car8"};  // 1 character/vehicle unlocked
inline constexpr const char* Tutorial = "Tutorial";            // 1: class-selection intro plays next visit
inline constexpr const char* TutorialAccess = "tutorialAccess";  // text: "true" lets the walk-through run
inline constexpr const char* FreeModeLock = "FreeModeLock";    // text: "unlocked"
inline constexpr const char* FreeMode = "FreeMode";            // 1 free mode chosen, 0 career
inline constexpr const char* Scene = "Scene";                  // text: scene asked of the loading screen
inline constexpr const char* PrivacyPolicy = "PrivacyPolicy";  // 1 notice accepted
inline constexpr const char* Adverts = "Adverts";              // 0: a parent turned advertisements off

}  // namespace bb::keys

namespace bb::scenes {

inline constexpr const char* Logo = "Logo";  // start-up scene
inline constexpr const char* MainMenu = "MainMenu";
inline constexpr const char* LevelMap = "CrazyLevelScene";
inline constexpr const char* ClassSelection = "Class Selection";
inline constexpr const char* Loading = "Loading";
inline constexpr const char* Level = "MainScene";
inline constexpr const char* CutScene = "CutScene";  // the story scene after quest 12

}  // namespace bb::scenes
