// Two files written as one set on Windows, both or neither: when the second cannot take its place,
// the first is put back, a replaced file as it was and a new one removed, and nothing of the
// write routine's own is left in the folder. The second fails as it is moved into place: the test
// takes its temporary file away first. Run under Wine in a folder of its own; exit status 0 when
// every check holds, 1 with the failed checks on standard error.

#include <windows.h>

#include <cstdio>
#include <string>

#include "core/output_file.h"

namespace {

int failures = 0;

void check(bool holds, const char* what, const char* setUp) {
    if (holds) return;
    std::fprintf(stderr, "%s: %s\n", setUp, what);
    ++failures;
}

void writeText(const char* path, const std::string& text) {
    if (FILE* file = std::fopen(path, "wb")) {
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
    }
}

// The file's content; "(missing)" when there is none.
std::string readText(const char* path) {
    FILE* file = std::fopen(path, "rb");
    if (file == nullptr) return "(missing)";
    std::string text;
    char buffer[256];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;) text.append(buffer, got);
    std::fclose(file);
    return text;
}

bool hiddenNamesLeft() {
    WIN32_FIND_DATAA found{};
    HANDLE search = FindFirstFileA(".*.karunel-*", &found);
    if (search == INVALID_HANDLE_VALUE) return false;
    FindClose(search);
    return true;
}

bool write(PendingOutput& output, const std::string& text) {
    return writeOutput(output, reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

// The first file existed before (`firstExists`) or is new; the second always existed.
void secondFailsAtItsPlace(bool firstExists) {
    const char* setUp = firstExists ? "replaced first file" : "new first file";
    DeleteFileA("first.txt");
    if (firstExists) writeText("first.txt", "old first");
    writeText("second.txt", "old second");
    PendingOutput first = beginOutput("first.txt", OutputMode::Replace, kLockWaitMilliseconds);
    PendingOutput second = beginOutput("second.txt", OutputMode::Replace, kLockWaitMilliseconds);
    check(first.problem == OutputProblem::None && second.problem == OutputProblem::None, "both outputs begin", setUp);
    check(write(first, "new first") && write(second, "new second"), "both are written", setUp);
    check(finishOutput(first) == OutputEnd::Done, "the first takes its place", setUp);
    check(readText("first.txt") == "new first", "the first holds its new content", setUp);
    const std::string temporary = second.temporaryPath;
    second.temporaryPath += ".taken";
    check(finishOutput(second) == OutputEnd::Failed, "the second fails", setUp);
    DeleteFileA(temporary.c_str());
    check(undoFinishedOutput(first), "the first is put back", setUp);
    abandonOutput(first);
    abandonOutput(second);
    check(readText("first.txt") == (firstExists ? "old first" : "(missing)"), "the first is as it was", setUp);
    check(readText("second.txt") == "old second", "the second is as it was", setUp);
    check(!hiddenNamesLeft(), "no hidden name is left", setUp);
}

}  // namespace

int main() {
    secondFailsAtItsPlace(true);
    secondFailsAtItsPlace(false);
    return failures == 0 ? 0 : 1;
}
