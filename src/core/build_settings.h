// Values fixed when the game is built (not stored, not read from any file). Change
// them here for another store listing; nothing else names them.
//
// Addresses: the game opens only the https addresses below (the store page with the
// package appended, the maker's page), and only after a grown-up has answered the
// parent gate. Advertising identifiers are placeholders: the game's advertising
// services are its own and local, so no real identifier or key belongs here.
#pragma once

namespace bb::build {

// ---- the listing ------------------------------------------------------------------------
inline constexpr const char* kPackageName = "school.brightbell.game";  // PACKAGE_NAME: the store identifier
inline constexpr const char* kGameFullName = "Bright Bell School";      // GAME_FULLNAME
// The store's app page, before the identifier (Rate, and the share text's link).
inline constexpr const char* kStoreDetailsLink = "https://play.google.com/store/apps/details?id=";
// MORE_APPS_URL: the store's page of the maker's apps.
inline constexpr const char* kMoreAppsUrl = "https://play.google.com/store/apps/developer?id=Bright_Bell_School";
// The share message: this text, then the store page of the game.
inline constexpr const char* kShareBody = "PLAY THIS AWESOME GAME. GET IT ON THE PLAYSTORE AT LINK ";

// ---- the game's own ---------------------------------------------------------------------
inline constexpr const char* kHeroName = "Bell";           // the hero of the story's sentences
inline constexpr const char* kShowroomScene = "Showroom";  // the character showroom's scene

// ---- advertising (placeholders; the services are local) ------------------------------------
inline constexpr const char* kAdsAppId = "local-app";                  // banner-and-interstitial network
inline constexpr const char* kAdsBannerId = "local-banner";
inline constexpr const char* kAdsInterstitialId = "local-interstitial";
inline constexpr const char* kAdsRewardedId = "local-rewarded";        // same network's rewarded unit (not used)
inline constexpr const char* kVideoGameIdAndroid = "local-video-game";  // video service; non-empty so it starts
inline constexpr const char* kVideoGameIdIOS = "local-video-game";
inline constexpr const char* kSecondNetworkKey = "local-second-network";  // second interstitial network

}  // namespace bb::build
