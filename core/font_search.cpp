/*
 * Builds the ordered list of folders a font is searched in and walks it to the first path that
 * exists, keeping every path tried so that a message can list them. fontSearchFolders starts with
 * "." and adds the program's folder and the XDG folders, each once. findFont joins each folder to
 * the file name, and lookedPlacesText shortens the tried paths to kPlacesListed.
 */
#include "core/font_search.h"

#include <algorithm>

#include "core/file_access.h"

namespace {

void addFolder(std::vector<std::string>& folders, const std::string& folder) {
    // A repeated folder keeps its first, earlier place in the order.
    if (folder.empty() || std::find(folders.begin(), folders.end(), folder) != folders.end()) return;
    folders.push_back(folder);
}

// An XDG base folder counts only when absolute.
void addXdgFolder(std::vector<std::string>& folders, const std::string& base) {
    if (!base.empty() && base.front() == '/') addFolder(folders, base + "/karunel");
}

}  // namespace

std::vector<std::string> fontSearchFolders(const DataPlaces& places) {
    std::vector<std::string> folders{"."};
    addFolder(folders, places.programData);
    addXdgFolder(folders, places.xdgDataHome);
    std::size_t start = 0;
    // The `<=` gives the entry after the last colon a pass; find yields npos when there is no
    // colon, which min turns into the string's end. "/a::/b" gives "/a", "" (skipped) and "/b",
    // and start then passes the end.
    while (start <= places.xdgDataDirs.size()) {
        const std::size_t colon = std::min(places.xdgDataDirs.find(':', start), places.xdgDataDirs.size());
        const std::string dir = places.xdgDataDirs.substr(start, colon - start);
        addXdgFolder(folders, dir);
        start = colon + 1;
    }
    return folders;
}

std::string lookedPlacesText(const std::vector<std::string>& looked) {
    std::string text;
    for (std::size_t i = 0; i < looked.size() && i < kPlacesListed; ++i)
        text += (i == 0 ? "\"" : ", \"") + looked[i] + "\"";
    // With seven paths, five are quoted, then " and 2 more places".
    if (looked.size() > kPlacesListed) text += " and " + std::to_string(looked.size() - kPlacesListed) + " more places";
    return text;
}

FoundFont findFont(const std::string& fileName, const std::vector<std::string>& folders) {
    FoundFont found;
    for (const std::string& folder : folders) {
        // The working directory adds no prefix, so the path is the bare file name.
        const std::string path = folder == "." ? fileName : folder + "/" + fileName;
        found.looked.push_back(path);
        // Whatever is there is taken, so that a font present but unusable gets its own message.
        if (pathExists(path.c_str())) {
            found.path = path;
            break;
        }
    }
    return found;
}
