// Resident memory and open file descriptors of karunel's window after 100 and after 100,000 view
// updates, each a thumb drag step on the scroll bar followed by the repaint: both must stay flat.
//
//   qt_soak [UPDATES...]      (default: 100 100000)
//
// Runs offscreen unless QT_QPA_PLATFORM says otherwise, on fonts it makes in a scratch folder.

#include <stdlib.h>

#include <QApplication>
#include <QScrollBar>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "karunel/qt/main_window.h"

namespace {

long residentKilobytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    }
    return -1;
}

long openDescriptors() {
    long count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++count;
    return count - 1;  // the iterator's own
}

void writeFont(const std::string& name, std::size_t glyphs, std::size_t glyphBytes) {
    std::vector<char> bytes(glyphs * glyphBytes);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i / glyphBytes) * 7 + i);
    std::ofstream(name, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::vector<long> checkpoints;
    for (int i = 1; i < argc; ++i) checkpoints.push_back(std::stol(argv[i]));
    if (checkpoints.empty()) checkpoints = {100, 100000};

    std::string pattern = (std::filesystem::temp_directory_path() / "karunel-soak-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return 1;
    const std::filesystem::path folder = pattern;
    std::filesystem::current_path(folder);
    writeFont("Asc16", 256, 16);
    writeFont("chs16", 8836, 32);
    auto opened = openFonts();
    if (!std::holds_alternative<FontPair>(opened)) return 1;
    std::unique_ptr<MainWindow> window = makeMainWindow(std::get<FontPair>(opened));
    window->dialog.show();
    QApplication::processEvents();

    QScrollBar* bar = window->controls.indexScroll;
    bar->setSliderDown(true);
    long done = 0;
    for (const long checkpoint : checkpoints) {
        for (; done < checkpoint; ++done) {
            bar->setSliderPosition(static_cast<int>((done * 97 + 1) % 8836));
            QApplication::processEvents();
        }
        std::printf("after %7ld updates: resident %6ld kB, open descriptors %ld\n", done, residentKilobytes(),
                    openDescriptors());
    }
    bar->setSliderDown(false);
    window->dialog.close();
    window.reset();
    std::filesystem::current_path("/");
    std::filesystem::remove_all(folder);
    return 0;
}
