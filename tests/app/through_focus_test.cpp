#include "actuator/position_math.h"
#include "app/mainform.h"
#include "app/mtf_view.h"
#include "app/paint_box.h"
#include "app/shape_widget.h"
#include "app/through_focus_view.h"
#include "common/constants.h"
#include "common/focus_scale_geometry.h"
#include "display/through_focus_plot.h"
#include "focus/best_focus_fit.h"
#include "platform/doubles/fake_shell.h"
#include "platform/doubles/scripted_dialogs.h"
#include "sim/controller_emulation.h"
#include "sim/emulated_serial_port.h"
#include "sim/simulated_camera.h"
#include "storage/drive_play_file.h"
#include "tests/app/test_station.h"
#include "tests/controller_clock.h"
#include "tests/wait_for.h"

#include <QAction>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace korvane {
namespace {

constexpr int best_focus_target = 300000;
constexpr int start_target = 297500;
constexpr int backlash_counts = 300;
// The picture noise moves the fitted peak: up to 25 counts were seen over starts and picture
// timings. 40 counts (0.06 mm) is a fourteenth of this lens's depth of focus (551 counts); the
// play of the drive, missed by approaching from the wrong side, is 300.
constexpr int landing_tolerance_counts = 40;
// Generous: a whole run is about 200 pictures, each rendered and measured, which took 90 s in a
// sanitizer build beside two busy cores.
constexpr int run_limit_ms = 300000;

SimulatedLens benchLens() {
    SimulatedLens lens;
    lens.best_focus_position = ActuatorCountsOfTarget(best_focus_target);
    lens.max_blur_radius = 20;
    lens.best_focus_blur_px = 1.0;
    lens.noise_levels = 2.0;
    return lens;
}

int movesIn(const ControllerEmulation& controller) {
    int moves = 0;
    for (const std::string& line : controller.commandLog()) {
        moves += !line.empty() && line.front() == 'M' ? 1 : 0;
    }
    return moves;
}

// The window on the controller emulation in memory, with play in the drive, and the simulated
// camera. The controller's time follows the wall clock; the camera renders only the pictures the
// event loop asks for, none on a timer of its own.
struct FocusWindow {
    FocusWindow() {
        controller.setBacklashCounts(backlash_counts);
        form.FormCreate();
        form.Timer1Timer();
    }

    // Runs the event loop, the controller keeping up with the clock, and hands the window a
    // picture every `picture_interval_ms`: a little faster than the window takes them (7 a
    // second) while a run measures, and only often enough to keep the camera counted as present
    // while the target merely moves. Rendering is slow in a sanitizer build, and a picture the
    // window would drop is not rendered.
    template <typename Condition>
    bool runUntil(Condition done, int limit_ms = run_limit_ms, int picture_interval_ms = 70) {
        QElapsedTimer since_picture;
        return waitFor(
            [&] {
                clock.catchUp();
                if (!since_picture.isValid() || since_picture.elapsed() >= picture_interval_ms) {
                    camera.deliverFrame();
                    since_picture.start();
                }
                return done();
            },
            limit_ms);
    }
    template <typename Condition> bool moveUntil(Condition done) {
        return runUntil(done, run_limit_ms, 250);
    }

    // Homed, then the target near the lens's focus.
    void homeAndGoNearFocus() {
        ASSERT_TRUE(moveUntil(
            [&] { return form.state().fase == HomingPhase::Homed && !controller.isMoving(); }));
        form.state().TargetLocation = start_target;
        form.actuator().ActuatorGoto(9);
        ASSERT_TRUE(moveUntil(
            [&] { return form.state().PreviousLocation == ActuatorCountsOfTarget(start_target); }));
    }

    template <typename Widget> Widget* child(const char* name) {
        auto* widget = form.findChild<Widget*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    int progress() { return child<QProgressBar>("AutoFocusProgress")->value(); }

    TestStation station;
    // Near the end stop, so that homing is short.
    ControllerEmulation controller{ControllerEmulation::Options{.start_position = 20000}};
    ControllerClock clock{controller};
    EmulatedSerialPort serial{controller};
    SimulatedCamera camera{
        [this] { return static_cast<int>(std::lround(controller.physicalPosition())); },
        benchLens(), FramePacing::ByCaller};
    ScriptedDialogs dialogs;
    FakeShell shell;
    TMainform form{Devices{serial, camera, dialogs, shell}};
};

TEST(ThroughFocusWindow, AutoFocusEndsAtBestFocusWithTheOffsetShown) {
    FocusWindow bench;
    bench.homeAndGoNearFocus();
    bench.child<QPushButton>("AutoFocusButton")->click();
    ASSERT_TRUE(bench.form.throughFocus().autoFocusRunning());
    EXPECT_TRUE(bench.form.throughFocus().throughFocusShown()) << "the sweep is drawn live";
    ASSERT_TRUE(bench.runUntil([&] { return !bench.form.throughFocus().autoFocusRunning(); }));

    KorvaneState& state = bench.form.state();
    EXPECT_NEAR(StrokeCounts - bench.controller.physicalPosition(), best_focus_target,
                landing_tolerance_counts);
    EXPECT_EQ(state.PreviousLocation, ActuatorCountsOfTarget(state.TargetLocation));
    EXPECT_EQ(bench.progress(), 100);
    KorvaneState expected = state;
    CalcOffsetValue(expected);
    CalcEncoderToFocusDraw(expected, state.TargetLocation);
    EXPECT_EQ(state.Meting.BFOffset, expected.Meting.BFOffset);
    EXPECT_EQ(bench.child<QCheckBox>("CheckBox2")->text().toStdString(),
              std::to_string(state.Meting.BFOffset));
    EXPECT_EQ(state.Meting.FocusPosRuw, expected.Meting.FocusPosRuw) << "the block frame follows";
    EXPECT_EQ(state.Meting.FocusPosFine, expected.Meting.FocusPosFine) << "the pointer follows";
    EXPECT_TRUE(bench.dialogs.shown.empty());
}

// "Play" on the information screen: auto focus where the carriage stands with the fine range
// swept back; the play found is kept in the station folder and shown, and the run ends at the
// best focus as ever.
TEST(ThroughFocusWindow, PlayIsMeasuredKeptAndShown) {
    FocusWindow bench;
    bench.homeAndGoNearFocus();
    bench.child<QPushButton>("SpeedButton19")->click();
    const QLabel* label = bench.child<QLabel>("PlayLabel");
    EXPECT_EQ(label->text().toStdString(), "Play: not measured");
    bench.child<QPushButton>("MeasurePlayButton")->click();
    ASSERT_TRUE(bench.form.throughFocus().autoFocusRunning());
    ASSERT_TRUE(bench.runUntil([&] { return !bench.form.throughFocus().autoFocusRunning(); }));

    const KorvaneState& state = bench.form.state();
    ASSERT_TRUE(state.DrivePlayCounts.has_value()) << "no play kept";
    EXPECT_NEAR(*state.DrivePlayCounts, backlash_counts, 2 * landing_tolerance_counts);
    EXPECT_EQ(ReadDrivePlayFile(state.Dir), state.DrivePlayCounts);
    bench.child<QPushButton>("SpeedButton19")->click();
    EXPECT_LE(label->sizeHint().width(), label->width()) << "the text is cut";
    EXPECT_EQ(label->text().toStdString(),
              "Play: " +
                  QString::number(*state.DrivePlayCounts * static_cast<double>(SpindleRes), 'f', 3)
                      .toStdString() +
                  " mm (" + std::to_string(*state.DrivePlayCounts) + ")");
    EXPECT_NEAR(StrokeCounts - bench.controller.physicalPosition(), best_focus_target,
                landing_tolerance_counts);
    EXPECT_TRUE(bench.dialogs.shown.empty());
}

// On a lens whose H and V focus lie apart, the operator chooses where auto focus lands: at H or
// V the carriage ends by that axis's best focus, not midway between them.
struct LandingCase {
    std::string name;
    int item; // in the view's "Land at" choice
    const char* caption;
    int side_of_focus; // where that axis focuses from midway: +1 higher target counts
};

class AutoFocusLandingChoice : public ::testing::TestWithParam<LandingCase> {};

TEST_P(AutoFocusLandingChoice, LandsAtTheChosenAxis) {
    constexpr int astigmatism_counts = 1000;
    FocusWindow bench;
    bench.camera.setAstigmatismCounts(astigmatism_counts);
    bench.homeAndGoNearFocus();
    bench.child<QPushButton>("ThroughFocusButton")->click();
    const QList<QRadioButton*> items =
        bench.child<QGroupBox>("AutoFocusLanding")->findChildren<QRadioButton*>();
    ASSERT_EQ(items.size(), 3);
    ASSERT_TRUE(items[GetParam().item]->isVisibleTo(&bench.form));
    EXPECT_EQ(items[GetParam().item]->text().toStdString(), GetParam().caption);
    EXPECT_GT(items[GetParam().item]->palette().color(QPalette::WindowText).lightness(), 128)
        << "dark on the graph area's black";
    items[GetParam().item]->click();
    bench.child<QPushButton>("AutoFocusButton")->click();
    ASSERT_TRUE(bench.form.throughFocus().autoFocusRunning());
    ASSERT_TRUE(bench.runUntil([&] { return !bench.form.throughFocus().autoFocusRunning(); }));

    // The chart's detail carries some of each axis's blur into the other's contrast, so an
    // axis's peak reads somewhat nearer the middle than the lens's own; midway is 0.
    const double from_midway =
        GetParam().side_of_focus *
        (StrokeCounts - bench.controller.physicalPosition() - best_focus_target);
    EXPECT_GT(from_midway, astigmatism_counts / 4);
    EXPECT_LT(from_midway, astigmatism_counts / 2 + landing_tolerance_counts);
    EXPECT_TRUE(bench.dialogs.shown.empty());
}

INSTANTIATE_TEST_SUITE_P(Axes, AutoFocusLandingChoice,
                         ::testing::Values(LandingCase{"H", 1, "H", +1},
                                           LandingCase{"V", 2, "V", -1}),
                         [](const auto& info) { return info.param.name; });

// The stop button under the view and Shift+F10 end a run at once: the carriage is stopped and
// nothing moves it again.
struct StopCase {
    std::string name;
    bool shortcut;
};

class AutoFocusStop : public ::testing::TestWithParam<StopCase> {};

TEST_P(AutoFocusStop, EndsTheRunAtOnce) {
    FocusWindow bench;
    bench.homeAndGoNearFocus();
    bench.child<QPushButton>("AutoFocusButton")->click();
    ASSERT_TRUE(bench.runUntil([&] { return bench.progress() >= 10; }));
    if (GetParam().shortcut) {
        bench.child<QAction>("St1")->trigger();
    } else {
        bench.child<QPushButton>("AutoFocusStop")->click();
    }
    EXPECT_FALSE(bench.form.throughFocus().autoFocusRunning());
    ASSERT_FALSE(bench.controller.commandLog().empty());
    EXPECT_EQ(bench.controller.commandLog().back().front(), 'E');
    const int moves = movesIn(bench.controller);
    bench.runUntil([] { return false; }, 500);
    EXPECT_EQ(movesIn(bench.controller), moves);
    EXPECT_TRUE(bench.dialogs.shown.empty()) << "a stop asked for needs no message";
}

INSTANTIATE_TEST_SUITE_P(Ways, AutoFocusStop,
                         ::testing::Values(StopCase{"StopButton", false},
                                           StopCase{"ShiftF10", true}),
                         [](const auto& info) { return info.param.name; });

TEST(ThroughFocusWindow, APulledPlugEndsAutoFocusWithAMessage) {
    FocusWindow bench;
    bench.homeAndGoNearFocus();
    bench.child<QPushButton>("AutoFocusButton")->click();
    ASSERT_TRUE(bench.runUntil([&] { return bench.progress() >= 10; }));
    bench.serial.pullPlug();
    EXPECT_FALSE(bench.form.throughFocus().autoFocusRunning());
    ASSERT_TRUE(bench.runUntil([&] { return !bench.dialogs.shown.empty(); }, 5000));
    EXPECT_EQ(bench.dialogs.shown.front().text, "Auto focus stopped: the actuator is gone.");
}

// The view plots what the moves recorded and is emptied by Clear.
TEST(ThroughFocusWindow, TheViewShowsTheRecordedCurvesUntilCleared) {
    FocusWindow bench;
    bench.homeAndGoNearFocus();
    bench.child<QPushButton>("ThroughFocusButton")->click();
    ASSERT_TRUE(bench.form.throughFocus().throughFocusShown());
    // Through the focus by hand, slowly enough for pictures on the way.
    bench.form.state().TargetLocation = best_focus_target + 2500;
    bench.form.actuator().ActuatorGoto(2);
    ASSERT_TRUE(bench.runUntil([&] {
        return bench.form.state().PreviousLocation ==
               ActuatorCountsOfTarget(best_focus_target + 2500);
    }));
    // The display tick redraws the graph area; Clear redraws it at once.
    const auto redPixels = [&] {
        const QImage image = bench.child<PaintBox>("PaintBox1")->image();
        int red = 0;
        for (int y = ThroughFocusPlotTopPx; y < ThroughFocusPlotTopPx + ThroughFocusPlotHeightPx;
             ++y) {
            for (int x = ThroughFocusPlotLeftPx; x < image.width() - ThroughFocusPlotRightMarginPx;
                 ++x) {
                red += image.pixel(x, y) == qRgb(0xFF, 0, 0) ? 1 : 0;
            }
        }
        return red;
    };
    ASSERT_TRUE(bench.runUntil([&] { return redPixels() > 50; }, 5000));
    bench.child<QPushButton>("ThroughFocusClear")->click();
    EXPECT_EQ(redPixels(), 0);
}

// A technician steps through the focus by hand, up and then down again, with the drive's play
// measured: the points of both ways lie where one way alone puts them, so the peak is the one
// of a sweep toward infinity within the fits' uncertainty (taken at each position's rest).
// Without the play taken off they peak about half the play away.
TEST(ThroughFocusWindow, AManualSweepBothWaysPeaksWhereOneWayDoes) {
    FocusWindow bench;
    bench.form.state().DrivePlayCounts = backlash_counts;
    bench.homeAndGoNearFocus();
    bench.child<QPushButton>("ThroughFocusButton")->click();
    constexpr int step_counts = 250;
    constexpr int half_range_counts = 2000;
    const auto stepTo = [&](int target_counts) {
        bench.form.state().TargetLocation = target_counts;
        bench.form.actuator().ActuatorGoto(9);
        EXPECT_TRUE(bench.moveUntil([&] {
            return bench.form.state().PreviousLocation == ActuatorCountsOfTarget(target_counts) &&
                   !bench.controller.isMoving();
        }));
        // Two pictures measured at rest there.
        const auto measurements = [&] {
            int taken = 0;
            for (const ThroughFocusSample& sample : bench.form.throughFocus().record().samples()) {
                taken += sample.measurements;
            }
            return taken;
        };
        const int before = measurements();
        EXPECT_TRUE(bench.runUntil([&] { return measurements() >= before + 2; }));
    };
    const auto sweep = [&](int from_counts, int to_counts) {
        const int step = from_counts < to_counts ? step_counts : -step_counts;
        for (int at = from_counts; at != to_counts + step; at += step) {
            stepTo(at);
        }
    };
    const auto summedPeak = [&] {
        return FitBestFocus(bench.form.throughFocus().record().curve(ContrastAxis::Both));
    };

    sweep(best_focus_target + half_range_counts, best_focus_target - half_range_counts);
    const FocusFit one_way = summedPeak();
    ASSERT_TRUE(one_way.found()) << FitVerdictText(one_way.verdict);

    bench.child<QPushButton>("ThroughFocusClear")->click();
    sweep(best_focus_target - half_range_counts, best_focus_target + half_range_counts);
    sweep(best_focus_target + half_range_counts, best_focus_target - half_range_counts);
    const FocusFit both_ways = summedPeak();
    ASSERT_TRUE(both_ways.found()) << FitVerdictText(both_ways.verdict);
    EXPECT_NEAR(both_ways.peak_position_counts, one_way.peak_position_counts,
                2 * std::hypot(both_ways.uncertainty_counts, one_way.uncertainty_counts));
}

} // namespace
} // namespace korvane

namespace korvane {
namespace {

TEST(ThroughFocusWindow, AutoFocusWithoutACameraIsRefusedWithAMessage) {
    FocusWindow bench;
    bench.homeAndGoNearFocus();
    bench.camera.unplug();
    ASSERT_EQ(bench.form.state().ErrorArray[CameraErrorSlot], 1);
    const std::size_t moves = bench.controller.commandLog().size();
    bench.child<QPushButton>("AutoFocusButton")->click();
    EXPECT_FALSE(bench.form.throughFocus().autoFocusRunning());
    ASSERT_EQ(bench.dialogs.shown.size(), 1U);
    EXPECT_EQ(bench.dialogs.shown[0].text,
              "Auto focus needs the camera's pictures; there is no camera.");
    int later_moves = 0;
    for (std::size_t i = moves; i < bench.controller.commandLog().size(); ++i) {
        later_moves += bench.controller.commandLog()[i].front() == 'M' ? 1 : 0;
    }
    EXPECT_EQ(later_moves, 0);
}

// The measure tools' "MTF" with the measure area over a corner of a square of the slanted-edge
// chart: the two regions measured are outlined inside the measure area, the graph area shows
// their curves, the through-focus record takes both edges and the report gets its MTF page's
// pictures; off, the regions go and the contrast graph returns.
TEST(MtfMode, OutlinesTheEdgesAndDrawsTheirCurves) {
    FocusWindow bench;
    bench.camera.setChart(SimulatedChart::SlantedEdges);
    bench.homeAndGoNearFocus();
    KorvaneState& state = bench.form.state();
    // At the lens's focus: 2500 counts away its edges are too wide for the regions.
    state.TargetLocation = best_focus_target;
    bench.form.actuator().ActuatorGoto(9);
    ASSERT_TRUE(bench.moveUntil(
        [&] { return state.PreviousLocation == ActuatorCountsOfTarget(best_focus_target); }));
    // The bottom-right corner of the second square of the second row, at (718, 741) of the
    // 1600 x 1200 picture, in display points of 640 x 480.
    state.MeasureAreaX = 287;
    state.MeasureAreaY = 296;
    state.SetupSettings.MSx = 500;
    state.SetupSettings.MSy = 500;
    const MtfView& mtf = bench.form.mtf();
    EXPECT_TRUE(mtf.reportPictures().empty()) << "nothing measured yet";
    bench.child<QPushButton>("MtfButton")->click();
    ASSERT_TRUE(mtf.mtfShown());
    const auto measured = [&mtf] {
        const AreaMtf& area = mtf.lastMeasured();
        return area.vertical_edge && area.vertical_edge->measured() && area.horizontal_edge &&
               area.horizontal_edge->measured();
    };
    ASSERT_TRUE(bench.runUntil(measured, 60000))
        << (mtf.lastMeasured().vertical_edge
                ? EdgeMtfVerdictText(mtf.lastMeasured().vertical_edge->verdict)
                : "no near-vertical edge found")
        << ", "
        << (mtf.lastMeasured().horizontal_edge
                ? EdgeMtfVerdictText(mtf.lastMeasured().horizontal_edge->verdict)
                : "no near-horizontal edge found");

    bench.form.Timer3Timer(); // the display tick draws the measure area
    const QRect area = bench.child<QWidget>("Shape1")->geometry();
    for (const char* name : {"VerticalEdgeRegion", "HorizontalEdgeRegion"}) {
        const auto* region = bench.child<ShapeWidget>(name);
        EXPECT_TRUE(region->isVisibleTo(&bench.form)) << name;
        const QRect at = region->geometry();
        EXPECT_TRUE(area.contains(at))
            << name << " at " << at.x() << ", " << at.y() << " " << at.width() << " x "
            << at.height() << " outside the measure area at " << area.x() << ", " << area.y() << " "
            << area.width() << " x " << area.height();
    }
    const AreaMtf& last = mtf.lastMeasured();
    EXPECT_EQ(last.vertical_edge->orientation, EdgeOrientation::NearVertical);
    EXPECT_EQ(last.horizontal_edge->orientation, EdgeOrientation::NearHorizontal);
    bench.form.BarGraphDraw(state.SetupSettings.BarGraph);
    PaintBox* graph = bench.child<PaintBox>("PaintBox1");
    EXPECT_EQ(graph->image(), DrawMtfPlot(last.vertical_edge, last.horizontal_edge, state.Optics,
                                          MtfWords{"MTF", "Vertical edge, horizontal resolution",
                                                   "Horizontal edge, vertical resolution",
                                                   "no edge found in the measure area"},
                                          graph->size()));
    ASSERT_FALSE(mtf.mtfRecord().empty());
    const ThroughFocusSample& point = mtf.mtfRecord().samples().back();
    EXPECT_GT(point.measurements_h, 0);
    EXPECT_GT(point.measurements_v, 0);
    const std::map<std::string, QImage> pictures = mtf.reportPictures();
    EXPECT_TRUE(pictures.contains("MtfCurves") && pictures.contains("ThroughFocusMtf"));

    // The camera's cable pulled: no curve of the last picture stays as if it were live.
    bench.camera.unplug();
    for (const char* name : {"VerticalEdgeRegion", "HorizontalEdgeRegion"}) {
        EXPECT_FALSE(bench.child<ShapeWidget>(name)->isVisibleTo(&bench.form)) << name;
    }
    EXPECT_EQ(graph->image(),
              DrawMtfPlot(std::nullopt, std::nullopt, state.Optics,
                          MtfWords{"MTF", "Vertical edge, horizontal resolution",
                                   "Horizontal edge, vertical resolution", "No camera"},
                          graph->size()));
    bench.camera.plugIn();

    bench.child<QPushButton>("MtfButton")->click();
    EXPECT_FALSE(mtf.mtfShown());
    for (const char* name : {"VerticalEdgeRegion", "HorizontalEdgeRegion"}) {
        EXPECT_FALSE(bench.child<ShapeWidget>(name)->isVisibleTo(&bench.form)) << name;
    }
    EXPECT_EQ(graph->image(), DrawContrastGraph(state, state.SetupSettings.BarGraph,
                                                bench.form.contrastGraphWords(), graph->size()));
    EXPECT_TRUE(bench.dialogs.shown.empty());
}

} // namespace
} // namespace korvane
