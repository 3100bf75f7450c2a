// The data file the edit menu, Create and the playlist commands start from
// when none is named: where the jukebox player keeps its own.
#pragma once

namespace tw {

inline constexpr const char* DefaultDataPath = "C:\\ONDIX";
inline constexpr const char* DefaultDataFileName = "JUKEBOX.DAT";

}  // namespace tw
