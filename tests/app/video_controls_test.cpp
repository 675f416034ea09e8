/*
 * Drives the main form on a Bench through its camera, measure-area, reference, graph and
 * frame-event handlers. A Bench is a WindowUnderTest with a named capture device. Each test checks
 * the state, the stored settings lines, the bars and the panel colours the handlers leave behind.
 * Frames come from a SimulatedCamera whose handler forwards each one to VideoCapture1VideoFrame,
 * so a test sets the lens position it returns and then reads the measured contrasts. Several tests
 * check that one press both changes the state and writes the matching numbered settings line.
 */
#include "app/camera_tools.h"
#include "app/focus_menu.h"
#include "app/graph_tools.h"
#include "app/measure_tools.h"
#include "app/paint_box.h"
#include "platform/bar_indicator.h"
#include "sim/simulated_camera.h"
#include "tests/app/window_under_test.h"
#include "video/diagnostic_line.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace korvane {
namespace {

struct Bench : WindowUnderTest {
    // The optional settings text is what the window reads at start-up; an empty one leaves the
    // defaults.
    explicit Bench(const std::string& settings = {}) : WindowUnderTest(settings) {
        // A capture device name is set before FormCreate so that start-up finds a camera.
        capture.names = {"UI-1"};
        form.FormCreate();
        // One tick of Timer1 runs after start-up, so the tests begin from the state that tick
        // leaves.
        form.Timer1Timer();
    }
    // Reads a named bar's value; the named widget must exist on the form.
    int bar(const char* name) {
        return form.findChild<BarIndicator*>(QString::fromLatin1(name))->value();
    }
    // The Window role of the palette is the panel's fill, which the tests compare against the
    // active red.
    QColor colour(const char* name) {
        return form.findChild<QWidget*>(QString::fromLatin1(name))
            ->palette()
            .color(QPalette::Window);
    }
};

struct StepCase {
    const char* name;
    // Chooses which readback is checked: the camera contrast and ProgBar3 for gain, ProgBar1 for
    // zoom.
    bool gain_button; // a gain button, else a zoom button
    int gain, zoom;
    std::function<void(TMainform&)> press;
    int gain_after, zoom_after;
};

class CameraSteps : public ::testing::TestWithParam<StepCase> {};

TEST_P(CameraSteps, ClampShowAndStore) {
    Bench bench;
    bench.state().SetupSettings.Gain = GetParam().gain;
    bench.state().SetupSettings.MeetZoomFactor = GetParam().zoom;
    // -1 is a value neither button can produce, so a gain press that fails to reach the camera
    // leaves it visibly unchanged.
    bench.capture.contrast = -1;
    GetParam().press(bench.form);
    EXPECT_EQ(bench.state().SetupSettings.Gain, GetParam().gain_after);
    EXPECT_EQ(bench.state().SetupSettings.MeetZoomFactor, GetParam().zoom_after);
    // Both values are written to the settings lines after every press, even the one that did not
    // change.
    EXPECT_EQ(bench.station.settingsLine(9), std::to_string(GetParam().gain_after));
    EXPECT_EQ(bench.station.settingsLine(7), std::to_string(GetParam().zoom_after));
    if (GetParam().gain_button) {
        EXPECT_EQ(bench.capture.contrast, GetParam().gain_after)
            << "the gain reaches the camera at once";
        EXPECT_EQ(bench.bar("ProgBar3"), GetParam().gain_after);
    } else {
        EXPECT_EQ(bench.bar("ProgBar1"), GetParam().zoom_after);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CameraSteps,
    ::testing::Values(StepCase{"GainUp", true, 50, 3,
                               [](TMainform& f) { f.cameraTools().SpeedButton31Click(); }, 55, 3},
                      StepCase{"GainStaysAt100", true, 100, 3,
                               [](TMainform& f) { f.cameraTools().SpeedButton31Click(); }, 100, 3},
                      StepCase{"GainStaysAt0", true, 0, 3,
                               [](TMainform& f) { f.cameraTools().SpeedButton35Click(); }, 0, 3},
                      StepCase{"ZoomUp", false, 50, 3,
                               [](TMainform& f) { f.measureTools().SpeedButton20Click(); }, 50, 4},
                      StepCase{"ZoomStaysAt6", false, 50, 6,
                               [](TMainform& f) { f.measureTools().SpeedButton20Click(); }, 50, 6},
                      StepCase{"ZoomStaysAt1", false, 50, 1,
                               [](TMainform& f) { f.measureTools().SpeedButton21Click(); }, 50, 1},
                      StepCase{"ZoomFromZeroComesBack", false, 50, 0,
                               [](TMainform& f) { f.measureTools().SpeedButton21Click(); }, 50, 1}),
    [](const auto& info) { return std::string(info.param.name); });

const std::string HalfHighArea = "100\r\n100\r\n100\r\n50\r\n0\r\nM\r\n1\r\n25\r\n0\r\n5\r\n"
                                 " 7.50000000000000E+0001\r\nEnglish\r\n1\r\n0\r\n0\r\n0\r\n"
                                 " 0.00000000000000E+0000\r\n0\r\n0\r\n1\r\n";

TEST(MeasureArea, SizeButtonsKeepTheShapeAndMarkTheirPanel) {
    Bench bench(HalfHighArea);
    // The active panel colour; each size button has its own panel, and only the panel of the
    // current size is in this colour.
    const QColor active(0xF7, 0x0A, 0x26);
    EXPECT_EQ(bench.colour("Panel22"), active) << "start-up marks the stored size";
    bench.form.measureTools().BitBtn50Click();
    EXPECT_EQ(bench.state().SetupSettings.MSx, 500);
    EXPECT_EQ(bench.state().SetupSettings.MSy, 250);
    EXPECT_EQ(bench.station.settingsLine(3), "500");
    EXPECT_EQ(bench.station.settingsLine(4), "250");
    EXPECT_EQ(bench.colour("Panel24"), active);
    // Choosing a new size must also clear the mark on the panel of the old one.
    EXPECT_NE(bench.colour("Panel22"), active);
}

TEST(MeasureArea, AStoredLargeAreaKeepsItsPlaceAtStartUp) {
    const std::string large = "320\r\n240\r\n1000\r\n1000\r\n0\r\nM\r\n1\r\n25\r\n0\r\n5\r\n"
                              " 7.50000000000000E+0001\r\nEnglish\r\n1\r\n0\r\n0\r\n0\r\n"
                              " 0.00000000000000E+0000\r\n0\r\n0\r\n1\r\n";
    Bench bench(large);
    // Start-up must not move a stored position only because the stored size is large.
    EXPECT_EQ(bench.state().MeasureAreaX, 320);
    EXPECT_EQ(bench.state().MeasureAreaY, 240);
}

TEST(MeasureArea, AClickOnThePictureMovesTheAreaInsideIt) {
    Bench bench;
    bench.state().SetupSettings.ScaleImageX = 2.5;
    bench.state().SetupSettings.ScaleImageY = 2.5;
    bench.form.Image1MouseDown(630, 10);
    EXPECT_EQ(bench.state().MeasureAreaX, 620);
    EXPECT_EQ(bench.state().MeasureAreaY, 22);
    EXPECT_EQ(bench.station.settingsLine(1), "620");
    EXPECT_EQ(bench.station.settingsLine(2), "22");
}

TEST(MeasureArea, AClickOnTheRectanglePutsTheCentreThere) {
    Bench bench;
    bench.state().SetupSettings.ScaleImageX = 2.5;
    bench.state().SetupSettings.ScaleImageY = 2.5;
    bench.state().MeasureAreaX = 200;
    bench.state().MeasureAreaY = 200;
    auto* Shape1 = bench.form.findChild<QWidget*>(QStringLiteral("Shape1"));
    // The click is 10 px right of the centre and 15 px above it, so the area moves from (200, 200)
    // to (210, 185).
    bench.form.Shape1MouseDown(*Shape1, 30, 5); // the rectangle is 40 x 40: its centre is (20, 20)
    EXPECT_EQ(bench.state().MeasureAreaX, 210);
    EXPECT_EQ(bench.state().MeasureAreaY, 185);
}

TEST(Reference, FirstPressStoresSecondOnlyClears) {
    Bench bench;
    bench.state().Meting.ContrastH = 4.5;
    bench.state().Meting.ContrastV = 3.5;
    // The first press stores the current horizontal contrast, 4.5, as the reference and marks
    // Panel28 in the active colour.
    bench.form.focusMenu().BitBtn54Click();
    EXPECT_TRUE(bench.state().SetupSettings.SetRef);
    EXPECT_EQ(bench.state().Meting.RefHighValueH, 4.5);
    EXPECT_EQ(bench.colour("Panel28"), QColor(0xF7, 0x0A, 0x26));
    // The contrast changes before the second press, so a second press that stored again would show
    // 9.
    bench.state().Meting.ContrastH = 9;
    bench.form.focusMenu().BitBtn54Click();
    EXPECT_FALSE(bench.state().SetupSettings.SetRef);
    // The second press clears SetRef and the mark but keeps the stored reference.
    EXPECT_EQ(bench.state().Meting.RefHighValueH, 4.5);
    EXPECT_NE(bench.colour("Panel28"), QColor(0xF7, 0x0A, 0x26));
}

TEST(GraphControls, TypeGainStripAndAutomaticGainAreStored) {
    Bench bench;
    bench.form.graphTools().SpeedButton14Click();
    EXPECT_EQ(bench.station.settingsLine(5), "1");
    bench.form.graphTools().SpeedButton6Click();
    EXPECT_EQ(bench.station.settingsLine(5), "0");

    // The strip's highest gain is the buttons' and the bar's too: "Gain +" never lowers it.
    bench.form.PaintBox1MouseDown(10, 11);
    // A press on the strip at (10, 11) sets the highest gain, 30.
    EXPECT_EQ(bench.state().SetupSettings.GraphGain, 30);
    bench.form.graphTools().SpeedButton37Click();
    EXPECT_EQ(bench.state().SetupSettings.GraphGain, 30);
    EXPECT_EQ(bench.bar("ProgBar4"), 30);
    bench.form.PaintBox1MouseUp();
    // The lowest gain, 1, must likewise hold against SpeedButton36.
    bench.state().SetupSettings.GraphGain = 1;
    bench.form.graphTools().SpeedButton36Click();
    EXPECT_EQ(bench.state().SetupSettings.GraphGain, 1);

    bench.form.PaintBox1MouseDown(20, 11);
    EXPECT_EQ(bench.state().SetupSettings.GraphGain, 30);
    EXPECT_TRUE(bench.state().ChangeGraphGain);
    EXPECT_EQ(bench.station.settingsLine(10), "30");
    bench.form.PaintBox1MouseUp();
    EXPECT_FALSE(bench.state().ChangeGraphGain);
    bench.form.PaintBox1MouseDown(50, 200);
    EXPECT_EQ(bench.state().SetupSettings.GraphGain, 30) << "X = 50 is beside the strip";

    // SpeedButton13 sets the gain from the measured contrasts: with 0 and 10 it comes out at 2 and
    // shows on ProgBar4.
    bench.state().Meting.ContrastH = 0;
    bench.state().Meting.ContrastV = 10;
    bench.form.graphTools().SpeedButton13Click();
    EXPECT_EQ(bench.state().SetupSettings.GraphGain, 2);
    EXPECT_EQ(bench.bar("ProgBar4"), 2);

    const bool top = bench.state().SetupSettings.MaxLine;
    bench.form.graphTools().BitBtn56Click();
    EXPECT_EQ(bench.state().SetupSettings.MaxLine, !top);
    EXPECT_EQ(bench.station.settingsLine(20), top ? "0" : "1");
}

TEST(GraphControls, FullScreenTouchesOnlyTheTwoBars) {
    Bench bench;
    bench.state().SetupSettings.GraphGain = 1;
    bench.state().Meting.ContrastH = 10;
    bench.state().Meting.ContrastV = 20;
    // The first draw, outside full screen, records the graph picture and the Edit4 readout for
    // comparison.
    bench.form.BarGraphDraw(true);
    const QImage graph = bench.form.findChild<PaintBox*>(QStringLiteral("PaintBox1"))->image();
    const QString readout = bench.form.findChild<QLineEdit*>(QStringLiteral("Edit4"))->text();
    EXPECT_EQ(readout, "18");

    // In full screen only ProgBar5 and ProgBar6 follow the contrasts; the graph picture and the
    // readout must keep the values of the first draw.
    bench.state().FullScreen = true;
    bench.state().Meting.ContrastH = 5;
    bench.form.BarGraphDraw(true);
    EXPECT_EQ(bench.bar("ProgBar5"), 9);
    EXPECT_EQ(bench.bar("ProgBar6"), 36);
    EXPECT_EQ(bench.form.findChild<PaintBox*>(QStringLiteral("PaintBox1"))->image(), graph);
    EXPECT_EQ(bench.form.findChild<QLineEdit*>(QStringLiteral("Edit4"))->text(), readout);
}

TEST(FrameEvent, MeasuresShowsAndStartsTheDisplayTick) {
    Bench bench;
    // The camera reports a fixed lens position for each frame.
    SimulatedCamera camera([] { return 237710; });
    bench.state().SetupSettings.Gain = 35;
    bench.state().SetupSettings.MeetZoomFactor = 1;
    // Frames reach the form only through this handler, as they would from a real capture device.
    camera.setFrameHandler(
        [&](const FrameView& frame) { bench.form.VideoCapture1VideoFrame(frame); });
    camera.deliverFrame();
    EXPECT_TRUE(bench.state().IOWaarden.CameraActive);
    // The first frame sends the stored gain, 35, to the camera.
    EXPECT_EQ(bench.capture.contrast, 35);
    EXPECT_DOUBLE_EQ(bench.state().SetupSettings.ScaleImageX, 2.5);
    EXPECT_GT(bench.state().Meting.ContrastH, 1.0);
    EXPECT_GT(bench.state().Meting.ContrastV, 1.0);
    EXPECT_TRUE(bench.form.findChild<QTimer*>(QStringLiteral("Timer3"))->isActive());

    // Timer3 writes a sample into row 300 of MeetWaarden: the previous location in column 2 and
    // the horizontal contrast in column 0.
    bench.state().PreviousLocation = 4321;
    bench.form.Timer3Timer();
    EXPECT_EQ(bench.state().MeetWaarden[300][2], 4321);
    EXPECT_EQ(bench.state().MeetWaarden[300][0], bench.state().Meting.ContrastH);
    const QWidget* Shape1 = bench.form.findChild<QWidget*>(QStringLiteral("Shape1"));
    // The same tick puts Shape1, 40 x 40, centred on the measure area.
    EXPECT_EQ(Shape1->geometry(),
              QRect(bench.state().MeasureAreaX - 20, bench.state().MeasureAreaY - 20, 40, 40));

    // The capture is stopped before VideoCapture1Stop is called, so the handler sees a stopped
    // device; Timer3 must then stop.
    bench.capture.stop();
    bench.form.VideoCapture1Stop();
    EXPECT_FALSE(bench.form.findChild<QTimer*>(QStringLiteral("Timer3"))->isActive());
}

// The hidden diagnostic box costs a text document per frame: it is written only while shown.
class DiagnosticBox : public ::testing::TestWithParam<bool> {};

TEST_P(DiagnosticBox, HoldsTheFramesLineOnlyWhileShown) {
    const bool shown = GetParam();
    Bench bench;
    // The form is shown so that setVisible on Memo1 makes the box truly visible; a child of a
    // hidden window is not visible.
    bench.form.show();
    auto* Memo1 = bench.form.findChild<QPlainTextEdit*>(QStringLiteral("Memo1"));
    Memo1->setVisible(shown);
    SimulatedCamera camera([] { return 237710; });
    camera.setFrameHandler(
        [&](const FrameView& frame) { bench.form.VideoCapture1VideoFrame(frame); });
    camera.deliverFrame();
    // When shown, the box holds exactly one diagnostic line for the frame; when hidden, it stays
    // empty.
    EXPECT_EQ(Memo1->toPlainText(),
              shown ? DiagnosticLine(bench.state().Meting, bench.state().SetupSettings)
                    : QString());
    // The "--X-" marker checks the line's content as well as its presence.
    EXPECT_EQ(Memo1->toPlainText().contains(QStringLiteral("--X-")), shown);
}

INSTANTIATE_TEST_SUITE_P(ShownOrHidden, DiagnosticBox, ::testing::Bool());

TEST(FrameEvent, ContrastRisesTowardTheBestFocusAndFallsPastIt) {
    Bench bench;
    // A 1000 x 1000 area at (320, 240) covers much of the picture, so the contrast reflects the
    // lens's sharpness rather than one small spot.
    bench.state().SetupSettings.MSx = 1000;
    bench.state().SetupSettings.MSy = 1000;
    bench.state().MeasureAreaX = 320;
    bench.state().MeasureAreaY = 240;
    int position = 0;
    SimulatedCamera camera([&position] { return position; });
    camera.setFrameHandler(
        [&](const FrameView& frame) { bench.form.VideoCapture1VideoFrame(frame); });
    const int best = camera.lens().best_focus_position;
    std::vector<double> horizontal;
    std::vector<double> vertical;
    // The offsets are symmetric about the best focus, so index 3 is the sharpest frame.
    for (const int offset : {-3000, -1500, -600, 0, 600, 1500, 3000}) {
        position = best + offset;
        camera.deliverFrame();
        horizontal.push_back(bench.state().Meting.ContrastH);
        vertical.push_back(bench.state().Meting.ContrastV);
    }
    // For i = 0, 1 and 2, entries 0 to 3 must rise and entries 3 to 6 must fall, in both
    // directions.
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_LT(horizontal[i], horizontal[i + 1]) << "rising, step " << i;
        EXPECT_GT(horizontal[i + 3], horizontal[i + 4]) << "falling, step " << i;
        EXPECT_LT(vertical[i], vertical[i + 1]);
        EXPECT_GT(vertical[i + 3], vertical[i + 4]);
    }
}

} // namespace
} // namespace korvane
