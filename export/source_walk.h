#pragma once
// The files a path names: the path itself, or the source files of a folder and those below it.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Which files a walk gives.
struct SourceWalkRules {
    std::vector<std::string> includes;  // file name patterns; empty: isDefaultSourceName
    bool followLinks = false;           // go into the folders links lead to (--follow)
    std::vector<std::string> outputs;   // the run's own output files, never given as sources
};

// What walking a path met.
struct SourceWalk {
    std::uint64_t skipped = 0;  // files the patterns left out
    std::string problem;        // why the walk stopped early: a folder or an entry could not be read
};

// Calls `visit` with each file at `path`: the path itself when it is not a folder (whatever its
// name), else every file below it whose name matches `rules.includes`, folder by folder in byte
// order of the names. Below `path`, hidden folders (".git") and build trees (a folder with a
// CMakeCache.txt) are left out, links to folders are followed only with `rules.followLinks`, and
// each folder is read once however many ways lead to it. A file of `rules.outputs` is never
// given. `visit` returns false to stop the walk.
SourceWalk walkSources(const std::string& path, const SourceWalkRules& rules,
                       const std::function<bool(const std::string& file)>& visit);
