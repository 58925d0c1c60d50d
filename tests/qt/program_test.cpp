// karunel from its entry on: the start-up failures, the keys that export and that must not close,
// the close box, and an export the file will not take.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDialog>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "core/chr_asm_record.h"

#include "core/user_texts.h"
#include "qt_window_fixture.h"
#include "support/case_name.h"

namespace {

// Holds `name` as another program would: open, with an exclusive lock, until destroyed.
class HeldFile {
public:
    explicit HeldFile(const char* name) : fd_(open(name, O_RDWR | O_CREAT | O_CLOEXEC, 0644)) {
        EXPECT_GE(fd_, 0);
        EXPECT_EQ(flock(fd_, LOCK_EX | LOCK_NB), 0);
    }
    ~HeldFile() { close(fd_); }
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;

private:
    int fd_;
};

// True when `name` can be held now, that is, when karunel no longer holds it.
bool isFree(const char* name) {
    const int fd = open(name, O_RDONLY | O_CLOEXEC);
    const bool free = fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0;
    if (fd >= 0) close(fd);
    return free;
}

struct StartupCase {
    const char* name;
    bool writeAsc16;
    bool writeChs16;
    const char* text;
};

class StartupFailure : public testing::TestWithParam<StartupCase> {
protected:
    TempWorkingDir dir;
};

// A font that cannot be opened: the message box says which, with caption "err", and the program
// ends with status 1 without showing the dialog.
TEST_P(StartupFailure, ShowsTheMessageAndEndsWithOne) {
    const StartupCase& c = GetParam();
    if (c.writeAsc16) writeFile("Asc16", patternFont(FontKind::Asc16, 256));
    if (c.writeChs16) writeFile("chs16", patternFont(FontKind::Chs16, 100));
    SeenMessageBox seen;
    answerNextMessageBox(seen);
    EXPECT_EQ(runKarunel(), 1);
    EXPECT_EQ(seen.caption, kErrorCaption);
    EXPECT_EQ(seen.text, c.text);
    EXPECT_TRUE(isFree("Asc16") || !c.writeAsc16);
}

INSTANTIATE_TEST_SUITE_P(Cases, StartupFailure,
                         testing::Values(StartupCase{"BothMissing", false, false, kAsc16InvalidText},
                                         StartupCase{"Chs16Missing", true, false, kChs16InvalidText}),
                         CaseName());

// The box keeps the dialog's words; standard error says which file and why.
TEST(StartupReason, GoesToStandardError) {
    TempWorkingDir dir;
    writeFile("Asc16", patternFont(FontKind::Asc16, 256));
    SeenMessageBox seen;
    answerNextMessageBox(seen);
    testing::internal::CaptureStderr();
    EXPECT_EQ(runKarunel(), 1);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("karunel: chs16 is missing"), std::string::npos);
    EXPECT_EQ(seen.text, kChs16InvalidText);
}

// The whole run: Escape leaves the dialog open, Enter exports, the close box ends the program with
// status 0. The fonts are read without a lock throughout.
TEST(Program, EnterExportsEscapeStaysCloseEndsWithZero) {
    TempWorkingDir dir;
    writePatternFonts(256, 8836);
    bool sawDialog = false;
    QTimer::singleShot(0, [&sawDialog] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        sawDialog = true;
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
        auto* field = dialog->findChild<QLineEdit*>();
        QInputMethodEvent commit;
        commit.setCommitString(controlText("\xB0\xA1"));
        QApplication::sendEvent(field, &commit);

        QTest::keyClick(field, Qt::Key_Escape);
        QTest::qWait(50);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_TRUE(isFree("Asc16"));

        QTest::keyClick(field, Qt::Key_Return);
        EXPECT_TRUE(QTest::qWaitFor([] { return !readFile("CHR.ASM").empty(); }));
        dialog->windowHandle()->close();
    });
    EXPECT_EQ(runKarunel(), 0);
    EXPECT_TRUE(sawDialog);
    const Bytes written = readFile("CHR.ASM");
    ASSERT_GE(written.size(), 3u);
    EXPECT_EQ(std::string(written.begin(), written.begin() + 3), ";\xB0\xA1");
    EXPECT_TRUE(isFree("Asc16"));
    EXPECT_TRUE(isFree("chs16"));
}

// Puts `bytes` (GB2312) into the character field as an input method does, over what it held.
void typeInto(QLineEdit* field, const char* bytes) {
    field->selectAll();
    QInputMethodEvent commit;
    commit.setCommitString(controlText(bytes));
    QApplication::sendEvent(field, &commit);
}

QDialog* shownDialog() {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    EXPECT_TRUE(dialog != nullptr && QTest::qWaitForWindowExposed(dialog));
    return dialog;
}

// The exit status of a command run by the shell in the working directory.
int runCommand(const std::string& command) {
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Readers take no lock: a second window opens on the fonts the first has open, an export runs
// beside both, and not even another program's exclusive lock on a font stops any of them.
TEST(Program, WindowsAndAnExportReadTheSameFontsTogether) {
    TempWorkingDir dir;
    writePatternFonts(256, 8836);
    HeldFile held("chs16");
    int secondStatus = -1;
    int exportStatus = -1;
    QTimer::singleShot(0, [&] {
        QDialog* first = shownDialog();
        ASSERT_NE(first, nullptr);
        QTimer::singleShot(0, [&exportStatus, first] {
            QDialog* second = shownDialog();
            ASSERT_NE(second, nullptr);
            EXPECT_NE(second, first);
            exportStatus = runCommand(std::string(KARUNEL_EXPORT_EXE) + " A");
            typeInto(second->findChild<QLineEdit*>(), "B");
            QTest::keyClick(second->findChild<QLineEdit*>(), Qt::Key_Return);
            second->windowHandle()->close();
        });
        secondStatus = runKarunel();
        first->windowHandle()->close();
    });
    EXPECT_EQ(runKarunel(), 0);
    EXPECT_EQ(secondStatus, 0);
    EXPECT_EQ(exportStatus, 0);
    const Bytes written = readFile("CHR.ASM");
    ASSERT_GE(written.size(), 2u);
    EXPECT_EQ(std::string(written.begin(), written.begin() + 2), ";A");
    EXPECT_NE(std::string(written.begin(), written.end()).find("\r\n;B"), std::string::npos);
}

// karunel-fonts build replaces the fonts under an open window: the build succeeds, and the window
// goes on showing the glyphs of the fonts it opened.
TEST(Program, KeepsShowingItsFontsWhenABuildReplacesThem) {
    TempWorkingDir dir;
    writePatternFonts(256, 8836);
    const Bytes oldAsc16 = readFile("Asc16");
    int buildStatus = -1;
    QImage before;
    QImage after;
    QTimer::singleShot(0, [&] {
        QDialog* dialog = shownDialog();
        ASSERT_NE(dialog, nullptr);
        auto* field = dialog->findChild<QLineEdit*>();
        typeInto(field, "A");
        before = dialog->grab().toImage();
        buildStatus = runCommand(std::string(KARUNEL_FONTS_EXE) + " build --out . >build.log 2>&1");
        typeInto(field, "B");
        typeInto(field, "A");
        after = dialog->grab().toImage();
        dialog->windowHandle()->close();
    });
    EXPECT_EQ(runKarunel(), 0);
    EXPECT_EQ(buildStatus, 0);
    // The build put another A in place, which the window did not show.
    const Bytes newAsc16 = readFile("Asc16");
    ASSERT_EQ(newAsc16.size(), 4096u);
    EXPECT_FALSE(
        std::equal(oldAsc16.begin() + 'A' * 16, oldAsc16.begin() + 'A' * 16 + 16, newAsc16.begin() + 'A' * 16));
    EXPECT_FALSE(before.isNull());
    EXPECT_EQ(before, after);
}

using ExportFailure = QtWindowFixture;

// CHR.ASM held by another program: the export says so ("CHR.ASM 无法写入", caption "err") and
// leaves the file as it was.
TEST_F(ExportFailure, SaysSoAndLeavesTheFile) {
    start();
    writeFile("CHR.ASM", Bytes{';', 'x', '\r', '\n'});
    type("A");
    SeenMessageBox seen;
    {
        HeldFile held("CHR.ASM");
        answerNextMessageBox(seen);
        window->controls.exportButton->click();
    }
    EXPECT_EQ(seen.caption, kErrorCaption);
    EXPECT_EQ(seen.text, kChrAsmUnwritableText);
    EXPECT_EQ(readFile("CHR.ASM"), (Bytes{';', 'x', '\r', '\n'}));
    // Once the file is free again the export lands.
    window->controls.exportButton->click();
    EXPECT_GT(readFile("CHR.ASM").size(), 4u);
}

// The same failure says on standard error that the record was not appended and the file is as it was.
TEST_F(ExportFailure, GivesTheReasonOnStandardError) {
    start();
    writeFile("CHR.ASM", Bytes{';', 'x', '\r', '\n'});
    type("A");
    SeenMessageBox seen;
    testing::internal::CaptureStderr();
    {
        HeldFile held("CHR.ASM");
        answerNextMessageBox(seen);
        window->controls.exportButton->click();
    }
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("karunel: CHR.ASM: the record was not appended"), std::string::npos) << said;
    EXPECT_NE(said.find("the file is as it was"), std::string::npos) << said;
    EXPECT_EQ(seen.text, kChrAsmUnwritableText);
}

using HeldChrAsm = QtWindowFixture;

// CHR.ASM held by another program's write for a second: Enter waits for it, and the record lands
// whole after what the file held, with no message box.
TEST_F(HeldChrAsm, EnterWaitsAndTheRecordLandsWhole) {
    start();
    writeFile("CHR.ASM", Bytes{';', 'x', '\r', '\n'});
    type("A");
    auto held = std::make_unique<HeldFile>("CHR.ASM");
    std::thread releaser([&held] {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        held.reset();
    });
    SeenMessageBox seen;
    answerNextMessageBox(seen, 10);
    const auto pressed = std::chrono::steady_clock::now();
    QTest::keyClick(field(), Qt::Key_Return);
    const auto waited = std::chrono::steady_clock::now() - pressed;
    releaser.join();
    QTest::qWait(50);
    EXPECT_EQ(seen.text, "");
    EXPECT_GE(waited, std::chrono::milliseconds(900));
    GlyphBuffer shown{};
    std::copy_n(window->state.glyph.begin(), shown.size(), shown.begin());
    const ChrAsmRecord record = buildChrAsmRecord(window->state.kind, window->state.charBuffer, shown);
    Bytes expected{';', 'x', '\r', '\n'};
    expected.insert(expected.end(), record.bytes.begin(), record.bytes.begin() + record.length);
    EXPECT_EQ(readFile("CHR.ASM"), expected);
}

}  // namespace
