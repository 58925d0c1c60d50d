// POSIX binding of the data places: the program's own path from /proc/self/exe, the XDG
// variables with the defaults XDG gives them when they are unset.

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "core/font_search.h"

namespace {

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

}  // namespace

DataPlaces currentDataPlaces() {
    DataPlaces places;
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) places.programData = (program.parent_path().parent_path() / "share" / "karunel").string();
    places.xdgDataHome = environment("XDG_DATA_HOME");
    // XDG counts a relative value as invalid, to be ignored: the default stands in for it.
    if (places.xdgDataHome.rfind('/', 0) != 0) places.xdgDataHome.clear();
    if (places.xdgDataHome.empty() && !environment("HOME").empty()) {
        places.xdgDataHome = environment("HOME") + "/.local/share";
    }
    places.xdgDataDirs = environment("XDG_DATA_DIRS");
    if (places.xdgDataDirs.empty()) places.xdgDataDirs = "/usr/local/share:/usr/share";
    return places;
}
