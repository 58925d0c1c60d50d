/*
 * Start-up helpers for the Qt programs: a help check that runs before QApplication exists, and
 * naming once one does.
 */
#include "platform/qt/qt_program.h"

#include <QApplication>
#include <cstdio>
#include <string_view>

bool printedHelp(int argc, char** argv, const char* usage) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "-h" || argument == "--help") {
            std::fputs(usage, stdout);
            // Stops at the first help flag, so usage is printed once even if both are given.
            return true;
        }
    }
    return false;
}

void nameApplication(const char* name) {
    QApplication::setApplicationName(name);
    QApplication::setDesktopFileName(name);
}
