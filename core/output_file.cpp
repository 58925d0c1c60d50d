/*
 * Writes sets of whole files so that either every one takes its new content or the files already
 * in place are put back where that can be done. writeWholeFiles opens every output first, refusing
 * two that name one file. It then writes the bytes of every file and finishes them one by one,
 * with outputs that write straight through to a stream last; a failure while finishing undoes the
 * finished files, last first. writeBegunFile and writeOutputWhole handle a single output, the
 * latter starting over when finishOutput asks to try again. outputStageHolds states what each
 * OutputStage requires.
 */
#include "core/output_file.h"

#include <algorithm>
#include <cassert>

#include "core/shown_name.h"

const char* outputProblemText(OutputProblem problem) {
    switch (problem) {
        case OutputProblem::Directory:
            return "it is a directory";
        case OutputProblem::Device:
            return "it is not a regular file, a terminal, a pipe or /dev/null";
        case OutputProblem::Socket:
            return "it is a socket";
        case OutputProblem::PipeWithoutReader:
            return "it is a pipe that nobody reads";
        case OutputProblem::NoPermission:
            return "no permission to write it or its folder";
        case OutputProblem::Held:
            return "another program holds it";
        case OutputProblem::MissingFolder:
            return "its folder does not exist";
        case OutputProblem::NotAFolder:
            return "a part of its path is a file, not a folder";
        case OutputProblem::NameEndsInSlash:
            return "the name ends in \"/\", which only a folder's name may, and it is no folder";
        case OutputProblem::WriteFailed:
            return "the write failed";
        case OutputProblem::PlaceFailed:
            return "the new file could not take its place";
        case OutputProblem::SameFile:
            return "it is the same file as another output of this run";
        // None and Other have no text of their own and share the fallback below.
        case OutputProblem::None:
        case OutputProblem::Other:
            break;
    }
    return "it cannot be opened";
}

bool outputStageHolds(const PendingOutput& output) {
    // Writing: the destination is open, a straight-through output has no original open, and an
    // original is open only for an output that replaces a file. Closed: nothing stays open except
    // a destination that is not to be closed, and no temporary file remains. Any other stage value
    // gives false.
    switch (output.stage) {
        case OutputStage::Writing:
            return isOpen(output.destination) && (!output.straightThrough || !isOpen(output.original)) &&
                   (!isOpen(output.original) || output.replacesFile);
        case OutputStage::Finished:
            return output.temporaryPath.empty() && output.problem == OutputProblem::None;
        case OutputStage::Closed:
            return (!output.closeDestination || !isOpen(output.destination)) && !isOpen(output.original) &&
                   output.temporaryPath.empty();
    }
    return false;
}

std::string outputFailureText(OutputProblem problem, const std::string& detail) {
    return outputProblemText(problem) + (detail.empty() ? std::string() : " (" + detail + ")");
}

PendingOutput begunOutput(PendingOutput opened, std::uint32_t waitMilliseconds) {
    opened.waitMilliseconds = waitMilliseconds;
    // An output that came back with a problem skips Writing and goes straight to Closed, which the
    // assert then checks.
    opened.stage = opened.problem == OutputProblem::None ? OutputStage::Writing : OutputStage::Closed;
    assert(outputStageHolds(opened));
    return opened;
}

// Wraps a stream that is already open: its bytes go straight through, and with closeDestination
// false the Closed stage does not require the stream to be shut.
PendingOutput streamOutput(FileHandle stream, FileHandle none) {
    PendingOutput output;
    output.stage = OutputStage::Writing;
    output.destination = stream;
    output.original = none;
    output.straightThrough = true;
    output.closeDestination = false;
    output.startsEmpty = true;
    return output;
}

namespace {

PendingOutput openOne(const WholeFile& file) {
    // Standard output is written as a stream, never replaced; every other path is replaced, with
    // kLockWaitMilliseconds as its wait.
    if (file.path == kStandardOutputPath) return standardOutputStream();
    return beginOutput(file.path.c_str(), OutputMode::Replace, kLockWaitMilliseconds);
}

// The earlier of `files` that names the same existing file as file `i`, if any.
std::optional<std::size_t> existingFileBefore(const std::vector<WholeFile>& files, std::size_t i) {
    if (files[i].path == kStandardOutputPath) return std::nullopt;
    const auto identity = identityOfPath(files[i].path.c_str());
    // A path with no identity cannot match here; such outputs are compared by path once opened.
    if (!identity) return std::nullopt;
    for (std::size_t earlier = 0; earlier < i; ++earlier)
        if (files[earlier].path != kStandardOutputPath && identityOfPath(files[earlier].path.c_str()) == identity)
            return earlier;
    return std::nullopt;
}

// Puts back, last first, every finished output in `outputs` before `end`.
void undoFinished(std::vector<PendingOutput>& outputs, const std::vector<std::size_t>& finished,
                  WholeFilesWritten& written) {
    // Last first, so files go back in the reverse of the order they took their places; streams are
    // skipped, as their bytes cannot be taken back.
    for (auto at = finished.rbegin(); at != finished.rend(); ++at) {
        PendingOutput& output = outputs[*at];
        if (output.straightThrough) continue;
        (undoFinishedOutput(output) ? written.putBack : written.notPutBack).push_back(output.path);
    }
}

}  // namespace

WholeFilesWritten writeWholeFiles(const std::vector<WholeFile>& files) {
    WholeFilesWritten written;
    std::vector<PendingOutput> outputs;
    // `refused` is true only when the output could not be opened; every output opened so far is
    // abandoned.
    const auto fail = [&](std::size_t index, bool refused) {
        written.failedPath = files[index].path;
        written.problem = outputs[index].problem;
        written.detail = outputs[index].detail;
        written.refused = refused;
        for (PendingOutput& output : outputs) abandonOutput(output);
        return written;
    };
    // Two outputs that name one file would both land in it, and the first would be lost.
    const auto refuseSameFile = [&](std::size_t i, std::size_t earlier) {
        written.failedPath = files[i].path;
        written.problem = OutputProblem::SameFile;
        written.detail = files[earlier].path;
        written.refused = true;
        for (PendingOutput& output : outputs) abandonOutput(output);
        return written;
    };
    for (std::size_t i = 0; i < files.size(); ++i) {
        // An existing file is told by its identity before its lock is taken, which would wait on
        // the lock this run already holds on it.
        if (const auto earlier = existingFileBefore(files, i)) return refuseSameFile(i, *earlier);
        // outputs[i] exists from here on, which fail(i, ...) needs.
        outputs.push_back(openOne(files[i]));
        if (outputs[i].problem != OutputProblem::None) return fail(i, true);
        // A new one by the name its links end in.
        for (std::size_t earlier = 0; earlier < i; ++earlier)
            if (!outputs[i].straightThrough && !outputs[earlier].straightThrough &&
                outputs[i].path == outputs[earlier].path)
                return refuseSameFile(i, earlier);
    }
    // Every file's bytes are on their way before any takes its place; a stream gets its bytes
    // only when every file is in place, as nothing can take back what a stream was given.
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (outputs[i].straightThrough) continue;
        // A failure here leaves nothing to undo, as no file has taken its place yet.
        if (!writeOutput(outputs[i], files[i].bytes.data(), files[i].bytes.size())) return fail(i, false);
    }
    std::vector<std::size_t> order(files.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Files keep their order and streams move to the end: for [standard output, a, b] the order is
    // 1, 2, 0.
    std::stable_partition(order.begin(), order.end(), [&](std::size_t i) { return !outputs[i].straightThrough; });
    std::vector<std::size_t> finished;
    for (const std::size_t i : order) {
        PendingOutput& output = outputs[i];
        const bool landed =
            !output.straightThrough || writeOutput(output, files[i].bytes.data(), files[i].bytes.size());
        // Any result but Done, TryAgain included, puts back the files finished before this one.
        if (!landed || finishOutput(output) != OutputEnd::Done) {
            undoFinished(outputs, finished, written);
            return fail(i, false);
        }
        // A file whose folder could not be flushed still counts as written, with a warning.
        if (!output.folderNotFlushed.empty())
            written.unflushedFolders.emplace_back(output.path, output.folderNotFlushed);
        finished.push_back(i);
    }
    // Every output is abandoned, finished ones included, once all have landed.
    for (PendingOutput& output : outputs) abandonOutput(output);
    written.done = true;
    return written;
}

WholeFilesWritten writeBegunFile(PendingOutput& output, const std::string& path, std::span<const std::uint8_t> bytes) {
    WholeFilesWritten written;
    // An output that arrived with a problem is refused and nothing is written; a failed write
    // skips finishOutput.
    written.refused = output.problem != OutputProblem::None;
    written.done =
        !written.refused && writeOutput(output, bytes.data(), bytes.size()) && finishOutput(output) == OutputEnd::Done;
    if (written.done && !output.folderNotFlushed.empty())
        written.unflushedFolders.emplace_back(output.path, output.folderNotFlushed);
    if (!written.done) {
        written.failedPath = path;
        written.problem = output.problem;
        written.detail = output.detail;
    }
    abandonOutput(output);
    return written;
}

std::string wholeFilesMessages(const WholeFilesWritten& written, const std::string& program) {
    std::string messages;
    if (!written.done) {
        // Problems caused by what sits at the path read as "<program>: <name> is in the way: it is
        // a directory"; the rest as "cannot write <name>: ...".
        const bool inTheWay = written.problem == OutputProblem::Directory || written.problem == OutputProblem::Device ||
                              written.problem == OutputProblem::Socket ||
                              written.problem == OutputProblem::PipeWithoutReader;
        const std::string why = outputFailureText(written.problem, written.detail);
        messages += program + ": " +
                    (inTheWay ? shownName(written.failedPath) + " is in the way: "
                              : "cannot write " + shownName(written.failedPath) + ": ") +
                    why + "\n";
    }
    // Only a failed writeWholeFiles fills putBack and notPutBack; folder warnings can follow a
    // success too.
    for (const std::string& path : written.putBack)
        messages += program + ": " + shownName(path) + " was put back as it was\n";
    for (const std::string& path : written.notPutBack)
        messages += program + ": " + shownName(path) + " holds the new content: the old one could not be put back\n";
    for (const auto& [path, reason] : written.unflushedFolders)
        messages += program + ": warning: " + unflushedFolderWarning(path, reason) + "\n";
    return messages;
}

PendingOutput writeOutputWhole(const std::function<PendingOutput()>& begin,
                               const std::function<bool(PendingOutput&)>& write) {
    // Each start over means another writer finished in between; this many in a row is no longer
    // taking turns but a file that someone keeps replacing.
    constexpr int kMostAttempts = 100;
    // Each attempt begins afresh and abandons its output before the next one begins or the output
    // is returned.
    for (int attempt = 1;; ++attempt) {
        PendingOutput output = begin();
        try {
            // A failed write leaves a problem, so the output is not finished but abandoned below.
            if (output.problem == OutputProblem::None && !write(output) && output.problem == OutputProblem::None)
                output.problem = OutputProblem::WriteFailed;
        } catch (...) {
            // An exception from `write` still abandons the output before it propagates.
            abandonOutput(output);
            throw;
        }
        OutputEnd end = OutputEnd::Failed;
        if (output.problem == OutputProblem::None) end = finishOutput(output);
        abandonOutput(output);
        if (end == OutputEnd::TryAgain && attempt < kMostAttempts) continue;
        // The hundredth TryAgain in a row gives up and reports Held.
        if (end == OutputEnd::TryAgain) output.problem = OutputProblem::Held;
        return output;
    }
}

std::string unflushedFolderWarning(const std::string& path, const std::string& reason) {
    return shownName(path) + " is in place, but its folder could not be flushed to disk (" + reason +
           "): it may not survive a power loss";
}
