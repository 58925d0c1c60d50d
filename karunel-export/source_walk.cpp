#include "karunel-export/source_walk.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "karunel-export/export_platform_paths.h"
#include "karunel-export/source_names.h"

namespace {

bool matchesAny(const std::vector<std::string>& includes, std::string_view name) {
    if (includes.empty()) return isDefaultSourceName(name);
    return std::any_of(includes.begin(), includes.end(),
                       [&](const std::string& pattern) { return nameMatches(pattern, name); });
}

namespace fs = std::filesystem;

struct Walk {
    const std::vector<std::string>& includes;
    const std::function<bool(const std::string&)>& visit;
    SourceWalk result;
    std::vector<fs::path> open;  // the folders being walked, for links that lead back
};

std::string errorText(const std::error_code& error) { return error.message(); }

// True when the folder a link leads to is one being walked: following it would go round for ever.
bool leadsBack(const Walk& walk, const fs::path& link) {
    std::error_code error;
    const fs::path target = fs::canonical(link, error);
    if (error) return true;  // a link that cannot be resolved is no folder to read
    return std::any_of(walk.open.begin(), walk.open.end(), [&](const fs::path& open) {
        std::error_code openError;
        return fs::canonical(open, openError) == target && !openError;
    });
}

// Walks `folder` and what is below it. Returns false when the walk stopped.
bool walkFolder(Walk& walk, const fs::path& folder) {
    struct Entry {
        std::string name;
        fs::path path;
        bool folder, file, link;
    };
    std::vector<Entry> entries;
    std::error_code error;
    fs::directory_iterator it(folder, error);
    for (; !error && it != fs::directory_iterator(); it.increment(error)) {
        // The folder's own listing says what most entries are; only links need a look at their target.
        std::error_code statusError;
        const bool link = it->is_symlink(statusError);
        const fs::file_status status = link ? it->status(statusError) : it->symlink_status(statusError);
        entries.push_back(Entry{argumentFromPath(it->path().filename()), it->path(), fs::is_directory(status),
                                fs::is_regular_file(status), link});
    }
    if (error) {
        walk.result.problem =
            "the folder \"" + argumentFromPath(folder) + "\" cannot be read (" + errorText(error) + ")";
        return false;
    }
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
    walk.open.push_back(folder);
    for (const Entry& entry : entries) {
        if (entry.folder) {
            if (entry.link && leadsBack(walk, entry.path)) continue;
            if (!walkFolder(walk, entry.path)) return false;
        } else if (entry.file) {
            if (!matchesAny(walk.includes, entry.name)) {
                ++walk.result.skipped;
            } else if (!walk.visit(argumentFromPath(entry.path))) {
                return false;
            }
        }
    }
    walk.open.pop_back();
    return true;
}

}  // namespace

SourceWalk walkSources(const std::string& path, const std::vector<std::string>& includes,
                       const std::function<bool(const std::string& file)>& visit) {
    Walk walk{includes, visit, {}, {}};
    std::error_code error;
    const fs::path root = pathFromArgument(path);
    const fs::file_status status = fs::status(root, error);
    if (fs::is_directory(status)) {
        walkFolder(walk, root);
    } else {
        visit(path);  // a file named on the command line is read whatever its name
    }
    return walk.result;
}
