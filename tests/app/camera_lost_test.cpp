/*
 * Runs the main window against a fake capture device to check what follows when the camera falls
 * silent or reports an error: the camera is marked missing in the error array, a glyph appears,
 * the display timer stops, the picture turns grey and the camera is started again; a new frame
 * undoes all of it. A last test checks the label that tells the operator whether gain is applied
 * in software.
 */
#include "app/paint_box.h"
#include "common/constants.h"
#include "tests/app/window_under_test.h"
#include "tests/wait_for.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace korvane {
namespace {

constexpr int CameraLimitMs = 8000; // well beyond the two seconds, for a loaded machine

// The window with a started camera that has delivered one frame.
struct CameraBench : WindowUnderTest {
    // The constructor ends with one delivered frame, so each test starts from a live picture with
    // the camera not marked missing.
    CameraBench() {
        capture.names = {"UI-1"};
        form.FormCreate();
        form.Timer1Timer();
        deliver();
    }

    // Rows are packed: the stride is CapWidth × 3 bytes, one byte per channel.
    void deliver() { capture.deliver(FrameView{frame.data(), CapWidth, CapHeight, CapWidth * 3}); }
    bool missing() { return state().ErrorArray[CameraErrorSlot] == 1; }
    bool glyph() {
        return !form.findChild<QPushButton*>(QStringLiteral("SpeedButton7"))->icon().isNull();
    }
    bool displayTickRuns() { return form.findChild<QTimer*>(QStringLiteral("Timer3"))->isActive(); }
    QRgb pictureCorner() {
        return form.findChild<PaintBox*>(QStringLiteral("Image1"))->image().pixel(2, 2);
    }

    // Every byte is 200, so a live picture reads grey 200 at any pixel, against the 0x40 shown
    // while the camera is missing.
    std::vector<std::uint8_t> frame = std::vector<std::uint8_t>(CapWidth * CapHeight * 3, 200);
};

TEST(CameraLost, ASilentCameraIsMarkedMissingRetriedAndResumes) {
    CameraBench bench;
    ASSERT_TRUE(bench.displayTickRuns());
    ASSERT_FALSE(bench.missing());
    const QRgb live_corner = bench.pictureCorner();

    ASSERT_TRUE(waitFor([&] { return bench.missing(); }, CameraLimitMs));
    EXPECT_TRUE(bench.glyph());
    EXPECT_FALSE(bench.displayTickRuns()) << "no history from a frozen picture";
    EXPECT_NE(bench.pictureCorner(), live_corner) << "the frozen frame is replaced";
    EXPECT_EQ(qGray(bench.pictureCorner()), 0x40);
    EXPECT_FALSE(bench.capture.working);
    ASSERT_FALSE(bench.shell.console.empty());
    EXPECT_NE(bench.shell.console.back().find("camera"), std::string::npos);

    // The history gains nothing until the camera returns: a marked newest sample stays put.
    bench.state().MeetWaarden[HistorySamples] = {9.5, 8.5, 1234.0};
    // The copy is taken before waiting for the restart, so any sample added during the wait would
    // make the comparison below fail.
    const std::vector<MeetSample> history(bench.state().MeetWaarden.begin(),
                                          bench.state().MeetWaarden.end());
    // A second start shows the retry; the history must still equal the copy taken before it.
    ASSERT_TRUE(waitFor([&] { return bench.capture.start_count >= 2; }, CameraLimitMs))
        << "the camera is started again";
    EXPECT_TRUE(bench.capture.working);
    EXPECT_EQ(
        std::vector<MeetSample>(bench.state().MeetWaarden.begin(), bench.state().MeetWaarden.end()),
        history);

    bench.deliver();
    EXPECT_FALSE(bench.missing());
    EXPECT_FALSE(bench.glyph());
    EXPECT_TRUE(bench.displayTickRuns());
    EXPECT_EQ(qGray(bench.pictureCorner()), 200);
}

TEST(CameraLost, ACameraErrorMarksItMissingAtOnce) {
    CameraBench bench;
    // The dropped count is set before the failure so that the console line reporting the failure
    // can include it.
    bench.capture.dropped = 17;
    bench.capture.fail("unplugged");
    EXPECT_TRUE(bench.missing());
    EXPECT_TRUE(bench.glyph());
    EXPECT_FALSE(bench.displayTickRuns());
    EXPECT_NE(bench.shell.console.back().find("unplugged"), std::string::npos);
    EXPECT_NE(bench.shell.console.back().find("17 frames dropped"), std::string::npos)
        << bench.shell.console.back();
}

TEST(CameraGainKind, TheCameraToolsSayWhenTheGainIsDoneInSoftware) {
    // Both gain kinds run in fresh windows: with hardware gain the label stays hidden, and without
    // it the label's text follows the language chosen in the information menu.
    for (const bool hardware : {false, true}) {
        WindowUnderTest window;
        window.capture.names = {"UI-1"};
        window.capture.hardware_gain = hardware;
        window.form.FormCreate();
        window.form.Timer1Timer();
        std::vector<std::uint8_t> frame(CapWidth * CapHeight * 3, 90);
        window.capture.deliver(FrameView{frame.data(), CapWidth, CapHeight, CapWidth * 3});
        const auto* label = window.form.findChild<QLabel*>(QStringLiteral("GainKindLabel"));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->isHidden(), hardware);
        if (!hardware) {
            EXPECT_EQ(label->text(), QStringLiteral("Software gain"));
            EXPECT_TRUE(label->toolTip().contains(QStringLiteral("no gain")));
            window.form.information().Chinese1Click();
            EXPECT_EQ(label->text(), QString::fromUtf8("软件增益"));
        }
    }
}

} // namespace
} // namespace korvane
