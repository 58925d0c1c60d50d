#pragma once
// What every Qt program of the family does as it starts, before and as Qt starts.

// Whether -h or --help is among the arguments; if so, `usage` has been printed on standard output.
// Called before QApplication exists, so that help needs no display.
bool printedHelp(int argc, char** argv, const char* usage);

// Names the application `name`, for the desktop (its .desktop file) and Qt's own messages. Needs a
// QApplication.
void nameApplication(const char* name);
