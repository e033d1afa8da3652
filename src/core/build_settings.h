// Values fixed when the game is built (not stored, not read from any file).
#pragma once

namespace bb::build {

inline constexpr const char* kPackageName = "school.brightbell.game";           // the app's store identifier
inline constexpr const char* kStoreDetailsLink = "market://details?id=";         // store page, before the identifier

}  // namespace bb::build
