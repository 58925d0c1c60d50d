#include "export/source_walk.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <system_error>

#include "export/source_names.h"
#include "export/source_paths.h"

namespace {

namespace fs = std::filesystem;

// A folder that holds this file is a CMake build tree: what it holds was made from the sources.
constexpr char kBuildTreeMark[] = "CMakeCache.txt";

bool matchesAny(const std::vector<std::string>& includes, std::string_view name) {
    if (includes.empty()) return isDefaultSourceName(name);
    return std::any_of(includes.begin(), includes.end(),
                       [&](const std::string& pattern) { return nameMatches(pattern, name); });
}

struct Walk {
    const SourceWalkRules& rules;
    const std::function<bool(const std::string&)>& visit;
    std::vector<fs::path> outputs;
    SourceWalk result;
    std::set<FolderIdentity> seen;  // every folder read so far, however it was reached
    // The path of the folder being read: one buffer that each level adds its name to and takes it
    // off again, so memory grows with the depth and not with its square.
    fs::path::string_type path;
};

// Whether `file` is one of the run's outputs: only a file of the same name can be, so only that
// one is looked at on the disk.
bool isOutput(const Walk& walk, const fs::path& file) {
    return std::any_of(walk.outputs.begin(), walk.outputs.end(), [&](const fs::path& output) {
        if (output.filename() != file.filename()) return false;
        std::error_code error;
        return fs::equivalent(output, file, error) && !error;
    });
}

// Stops the walk at `path`, "the folder" or "the entry" `what`.
void stopAt(Walk& walk, const char* what, const fs::path& path, const std::string& why) {
    walk.result.problem = std::string(what) + " \"" + argumentFromPath(path) + "\" cannot be read (" + why + ")";
}

struct FolderEntry {
    std::string name;
    bool folder, file;
};

// The entries of the folder at walk.path the walk goes on to, in `entries`; false when it holds
// nothing to read (read already, or a build tree not `named`) or the walk stopped.
bool listFolder(Walk& walk, bool named, std::vector<FolderEntry>& entries) {
    const fs::path folder(walk.path);
    const std::optional<FolderIdentity> identity = folderIdentity(folder);
    if (!identity) {
        stopAt(walk, "the folder", folder, "its identity cannot be looked up");
        return false;
    }
    if (!walk.seen.insert(*identity).second) return false;  // read already, by another way
    bool buildTree = false;
    std::error_code error;
    fs::directory_iterator it(folder, error);
    for (; !error && it != fs::directory_iterator(); it.increment(error)) {
        // The folder's own listing says what most entries are; only links need a look at their target.
        std::error_code statusError;
        const bool link = it->is_symlink(statusError);
        const fs::file_status status = link ? it->status(statusError) : it->symlink_status(statusError);
        // A link that leads nowhere is no file to read; any other entry that cannot be looked at
        // (one past the system's longest path, say) stops the walk rather than going unread.
        if (statusError && !(link && statusError == std::errc::no_such_file_or_directory)) {
            stopAt(walk, "the entry", it->path(), statusError.message());
            return false;
        }
        std::string name = argumentFromPath(it->path().filename());
        const bool isFolder = fs::is_directory(status);
        buildTree = buildTree || (name == kBuildTreeMark && !isFolder);
        if (isFolder && (name.front() == '.' || (link && !walk.rules.followLinks))) continue;
        entries.push_back(FolderEntry{std::move(name), isFolder, fs::is_regular_file(status)});
    }
    if (error) {
        stopAt(walk, "the folder", folder, error.message());
        return false;
    }
    return !buildTree || named;
}

// Reads the folder at walk.path and what is below it; `named` when the command line named it.
// Returns false when the walk stopped.
bool walkFolder(Walk& walk, bool named) {
    std::vector<FolderEntry> entries;
    if (!listFolder(walk, named, entries)) return walk.result.problem.empty();
    std::sort(entries.begin(), entries.end(),
              [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
    const std::size_t length = walk.path.size();
    for (const FolderEntry& entry : entries) {
        if (!walk.path.empty() && walk.path.back() != '/' && walk.path.back() != fs::path::preferred_separator)
            walk.path += fs::path::preferred_separator;
        walk.path += pathFromArgument(entry.name).native();
        bool going = true;
        if (entry.folder) {
            going = walkFolder(walk, false);
        } else if (entry.file) {
            if (!matchesAny(walk.rules.includes, entry.name)) {
                ++walk.result.skipped;
            } else {
                const fs::path file(walk.path);
                going = isOutput(walk, file) || walk.visit(argumentFromPath(file));
            }
        }
        walk.path.resize(length);
        if (!going) return false;
    }
    return true;
}

}  // namespace

SourceWalk walkSources(const std::string& path, const SourceWalkRules& rules,
                       const std::function<bool(const std::string& file)>& visit) {
    Walk walk{rules, visit, {}, {}, {}, {}};
    for (const std::string& output : rules.outputs) walk.outputs.push_back(pathFromArgument(output));
    std::error_code error;
    const fs::path root = pathFromArgument(path);
    const fs::file_status status = fs::status(root, error);
    if (fs::is_directory(status)) {
        walk.path = root.native();
        walkFolder(walk, true);
    } else if (!isOutput(walk, root)) {
        visit(path);  // a file named on the command line is read whatever its name
    }
    return walk.result;
}
