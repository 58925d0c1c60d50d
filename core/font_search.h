#pragma once
// Where the command-line tools and the native front-end look for a font when no path is given:
// the working directory first, then the fonts installed with the program, then the user's and the
// system's data folders (XDG). karunel.exe keeps to the working directory.

#include <cstddef>
#include <string>
#include <vector>

// What the platform says about where data may lie; an empty string is a place that does not exist.
struct DataPlaces {
    std::string programData;  // the installed share/karunel beside the program (<bin>/../share/karunel)
    std::string xdgDataHome;  // $XDG_DATA_HOME, or $HOME/.local/share when it is unset or relative
    std::string xdgDataDirs;  // $XDG_DATA_DIRS, colon-separated, or /usr/local/share:/usr/share when unset
};

// The places of this process, from its own path and its environment (bound per platform).
DataPlaces currentDataPlaces();

// The folders to search, in order: ".", the program's share/karunel, $XDG_DATA_HOME/karunel, each
// of $XDG_DATA_DIRS/karunel. Empty and repeated folders are left out, and so are relative XDG
// entries, which XDG counts as invalid (they would change with the working directory).
std::vector<std::string> fontSearchFolders(const DataPlaces& places);

// The first `folder/fileName` that exists, and every path looked at on the way (all of them when
// none exists; the path is then empty).
struct FoundFont {
    std::string path;
    std::vector<std::string> looked;
};
FoundFont findFont(const std::string& fileName, const std::vector<std::string>& folders);

// How many places a message lists before it only counts the rest: the usual search has five.
inline constexpr std::size_t kPlacesListed = 5;

// The places of `looked` for a message, each in quotes: at most kPlacesListed of them, then how
// many more ("\"a\", \"b\" and 3 more places").
std::string lookedPlacesText(const std::vector<std::string>& looked);
