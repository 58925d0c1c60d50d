#pragma once
// The files a path names: the path itself, or the source files of a folder and those below it.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// What walking a path met.
struct SourceWalk {
    std::uint64_t skipped = 0;  // files the patterns left out
    std::string problem;        // why the walk stopped early: the path could not be read
};

// Calls `visit` with each file at `path`: the path itself when it is not a folder (whatever its
// name), else every file below it whose name matches `includes` (isDefaultSourceName when
// empty), folder by folder in byte order of the names. A link to a folder is followed unless it
// leads back into a folder being walked. `visit` returns false to stop the walk.
SourceWalk walkSources(const std::string& path, const std::vector<std::string>& includes,
                       const std::function<bool(const std::string& file)>& visit);
