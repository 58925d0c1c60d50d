#pragma once
// The karunel-export program run as a user runs it, in the test's working directory, and what
// the folder holds before and after.

#include <sys/types.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "support/temp_dir.h"

struct ExporterRun {
    int status;  // the exit status; -1 when a signal ended the run
    std::string out;
    std::string err;
};

// Runs the exporter through the shell with `arguments` (shell words); `prefix` goes before it
// (variables, ulimit, another user). Standard output and error are kept in run.out and run.err.
ExporterRun runExporter(const std::string& arguments, const std::string& prefix = "LC_ALL=C.UTF-8");

// Starts the exporter with `arguments` as they are, without a shell and with its output and
// messages dropped, and returns its process id.
pid_t spawnExporter(const std::vector<std::string>& arguments);

// Glyph byte b of glyph i, varied inside a glyph and across glyphs, with values above 0xA0.
Bytes variedFont(FontKind kind, std::uint32_t glyphs);

std::string asString(const Bytes& bytes);

// Every entry of the working directory but run.out and run.err, each with its kind, mode and
// content (a symbolic link's target), so any change to any of them shows.
std::map<std::string, std::string> folderSnapshot();

// A shell prefix that runs the exporter as an ordinary user, so file permissions apply even when
// the tests run as root; the working directory is opened up for that user.
std::string asOrdinaryUser();
