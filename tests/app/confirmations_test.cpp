#include "app/focus_keypads.h"
#include "app/mainform.h"
#include "tests/app/window_under_test.h"

#include <QLabel>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace korvane {
namespace {

struct Bench : WindowUnderTest {
    Bench() {
        serial.names = {"COM3"};
        form.FormCreate();
        dialogs.shown.clear();
    }
    const QLabel& notice() {
        const auto* line = form.findChild<QLabel*>(QStringLiteral("NoticeLine"));
        EXPECT_NE(line, nullptr);
        return *line;
    }
};

struct WrittenCase {
    const char* name;
    std::function<void(Bench&)> action;
    const char* file; // in the station folder
};

class WrittenFile : public ::testing::TestWithParam<WrittenCase> {};

// Writing a file is confirmed in a line that names it and goes by itself: no box to dismiss.
TEST_P(WrittenFile, IsNamedOverThePictureWithoutABox) {
    Bench bench;
    ASSERT_FALSE(bench.notice().isVisibleTo(&bench.form));
    GetParam().action(bench);
    const std::string path = bench.station.path(GetParam().file);
    ASSERT_TRUE(bench.station.exists(GetParam().file));
    EXPECT_TRUE(bench.notice().isVisibleTo(&bench.form));
    EXPECT_EQ(bench.notice().text().toStdString(), "Written: " + path);
    for (const auto& shown : bench.dialogs.shown) {
        EXPECT_NE(shown.kind, MessageKind::Information) << shown.text;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WrittenFile,
    ::testing::Values(WrittenCase{"ServiceLog",
                                  [](Bench& b) { b.form.information().Button1Click(); },
                                  "Korvane.log"},
                      WrittenCase{"LensMemory",
                                  [](Bench& b) { b.form.keypads().WritePrevious(35.6, 47); },
                                  "previous/356mm-47.KRV"},
                      WrittenCase{"Report",
                                  [](Bench& b) {
                                      b.dialogs.save_answers = {b.station.path("report/r1")};
                                      b.dialogs.answers = {MessageAnswer::No};
                                      b.form.SpeedButton17Click();
                                  },
                                  "report/r1.pdf"}),
    [](const auto& info) { return std::string(info.param.name); });

// Asked to show the report where no program can: the operator is told where the file is.
TEST(WrittenFile, AReportThatCannotBeShownIsNamed) {
    Bench bench;
    bench.shell.has_viewer = false;
    bench.dialogs.save_answers = {bench.station.path("report/r2")};
    bench.dialogs.answers = {MessageAnswer::Yes};
    bench.form.SpeedButton17Click();
    ASSERT_EQ(bench.dialogs.shown.size(), 2u);
    EXPECT_EQ(bench.dialogs.shown[1].kind, MessageKind::Information);
    EXPECT_EQ(bench.dialogs.shown[1].text,
              "No program to show the report was found. The report is saved as " +
                  bench.station.path("report/r2.pdf"));
}

// A damaged station file the program goes on without is named with its line, its expected form
// shown as written: "<...>" in it is text, not markup that would swallow it.
TEST(DamagedFileNotice, ShowsTheFileTheLineAndTheExpectedFormWhole) {
    WindowUnderTest window;
    window.station.write("Korvane-optics.ini", "PixelPitchUm=3,45\r\n");
    window.serial.names = {"COM3"};
    window.form.FormCreate();
    const auto* notice = window.form.findChild<QLabel*>(QStringLiteral("NoticeLine"));
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->isVisibleTo(&window.form));
    EXPECT_EQ(notice->textFormat(), Qt::PlainText);
    EXPECT_NE(notice->text().toStdString().find(
                  window.station.path("Korvane-optics.ini") +
                  ", line 1: expected PixelPitchUm=<a number above 0, at most 100>"),
              std::string::npos)
        << notice->text().toStdString();
    EXPECT_EQ(window.state().Optics.pixel_pitch_um, 0.0) << "not given, so no lp/mm";
}

} // namespace
} // namespace korvane
