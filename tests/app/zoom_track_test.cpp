/*
 * Tests the zoom-tracking bar of the main window: opening and leaving it, adding points with the
 * on-screen keypad, stepping back, deleting, the table and graph that take the focus scale's
 * place, clearing at start-up and keeping finished tracks in the service record. ZoomBench starts
 * a homed window, clears its recorded serial writes and dialogs, and opens the bar, after which
 * tests click buttons by object name. addPoint arms the scripted dialogs to press keypad keys
 * while the keypad is modal, then presses the add button. storePoints writes points straight into
 * the state without the keypad, and graphDrawn fires Timer6 by hand to read back the painted
 * graph.
 */
#include "app/paint_box.h"
#include "app/service_record.h"
#include "display/zoom_track.h"
#include "tests/app/window_under_test.h"

#include <QCoreApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace korvane {
namespace {

// Colour that ticksOf looks for on the graph's tick row.
const QColor White(0xFF, 0xFF, 0xFF);

// The window, homed, on its zoom-tracking bar; keys are clicked on the real keypad while it is
// shown.
struct ZoomBench : WindowUnderTest {
    ZoomBench() {
        startHomed();
        // Cleared after start-up, so tests see only the writes and messages the bar itself causes.
        serial.written.clear();
        dialogs.shown.clear();
        click("SpeedButton12");
    }
    // Returns null when no child has that name; callers use the result unchecked.
    template <typename T = QWidget> T* find(const char* name) {
        return form.findChild<T*>(QString::fromLatin1(name));
    }
    void click(const char* name) { find<QPushButton>(name)->click(); }
    // Digits, '.' point key, '=' confirm, 'b' the back key.
    void addPoint(const std::string& keys) {
        // The keys are captured by copy because the callback runs later, while the keypad is
        // modal; names.at throws on a key with no entry.
        dialogs.while_modal = [keys](QDialog& keypad) {
            static const std::map<char, const char*> names{
                {'0', "BitBtn13"}, {'1', "BitBtn10"}, {'2', "BitBtn9"}, {'3', "BitBtn8"},
                {'4', "BitBtn11"}, {'5', "BitBtn6"},  {'6', "BitBtn4"}, {'7', "BitBtn1"},
                {'8', "BitBtn2"},  {'9', "BitBtn3"},  {'.', "BitBtn5"}, {'=', "BitBtn7"},
                {'b', "BitBtn15"}};
            for (const char key : keys) {
                keypad.findChild<QPushButton*>(QString::fromLatin1(names.at(key)))->click();
            }
        };
        // Presses the add button; the keys above are clicked only if it opens a modal dialog.
        click("SpeedButton3");
    }
    // Point i is stored at 40 + i mm with the given deviation, and the count becomes the vector's
    // size; an empty vector writes no point and sets the count to 0.
    void storePoints(const std::vector<double>& deviations_mm) {
        for (std::size_t i = 0; i < deviations_mm.size(); ++i) {
            state().ZoomTrack[static_cast<int>(i)] = {40.0 + static_cast<double>(i),
                                                      deviations_mm[i]};
        }
        state().ZTNummer = static_cast<int>(deviations_mm.size());
    }
    // The point number, focal length and deviation fields, in that order.
    std::vector<std::string> fields() {
        return {find<QLineEdit>("Edit8")->text().toStdString(),
                find<QLineEdit>("Edit9")->text().toStdString(),
                find<QLineEdit>("Edit11")->text().toStdString()};
    }
    // The graph as Timer6 leaves it, drawn once it fires.
    QImage graphDrawn() {
        // The view must have started Timer6; firing it by hand draws the graph once and is
        // expected to stop the timer.
        auto* timer6 = find<QTimer>("Timer6");
        EXPECT_TRUE(timer6->isActive()) << "the view asks Timer6 for its graph";
        form.Timer6Timer();
        EXPECT_FALSE(timer6->isActive());
        return find<PaintBox>("PaintBox4")->image();
    }
    bool viewShown() {
        // True only when all three hold: Panel19 shown, the focus scale's Panel2 hidden and
        // ZTgraph set.
        return !find("Panel19")->isHidden() && find("Panel2")->isHidden() && state().ZTgraph;
    }
};

// Scans row 59 from left to right and returns the x of every white pixel; the tests compare these
// with the number and places of the stored points.
std::vector<int> ticksOf(const QImage& graph) {
    std::vector<int> ticks;
    for (int x = 0; x < graph.width(); ++x) {
        if (graph.pixelColor(x, 59) == White) {
            ticks.push_back(x);
        }
    }
    return ticks;
}

TEST(ZoomTrackBar, OpensFromTheMainToolsAndGoesBackToThemAndTheFocusScale) {
    ZoomBench bench;
    // While the bar is open Panel4 is hidden and Panel18 shown; leaving with BitBtn12 reverses
    // that and brings back Panel2.
    EXPECT_TRUE(bench.find("Panel4")->isHidden());
    EXPECT_FALSE(bench.find("Panel18")->isHidden());
    bench.storePoints({0.01});
    bench.click("SpeedButton43");
    ASSERT_TRUE(bench.viewShown());
    bench.click("BitBtn12");
    EXPECT_TRUE(bench.find("Panel18")->isHidden());
    EXPECT_TRUE(bench.find("Panel19")->isHidden());
    EXPECT_FALSE(bench.find("Panel4")->isHidden());
    EXPECT_FALSE(bench.find("Panel2")->isHidden());
    bench.click("SpeedButton12");
    bench.click("SpeedButton43");
    // A second SpeedButton43 press is not needed after the bar is left and opened again.
    EXPECT_TRUE(bench.viewShown()) << "one press opens the view again after the bar was left";
}

TEST(ZoomTrackBar, StaysClosedWithoutTheActuatorAndTheErrorScreenSaysWhy) {
    ZoomBench bench;
    bench.click("BitBtn12");
    // The actuator error is set after leaving the bar, so only the second opening is refused:
    // neither panel shows and Panel12 appears instead.
    bench.state().ErrorArray[ActuatorErrorSlot] = 1;
    bench.click("SpeedButton12");
    EXPECT_TRUE(bench.find("Panel4")->isHidden());
    EXPECT_TRUE(bench.find("Panel18")->isHidden());
    EXPECT_FALSE(bench.find("Panel12")->isHidden());
}

TEST(ZoomTrackBar, CarriesTheInfinityAndAutomaticGainButtons) {
    ZoomBench bench;
    bench.state().SetupSettings.BFAfstand = 250000;
    // Sets the target to the BFAfstand setting and sets CurrentWaarde to -1.
    bench.click("BitBtn47");
    EXPECT_EQ(bench.state().TargetLocation, 250000);
    EXPECT_EQ(bench.state().CurrentWaarde, -1);

    bench.state().Meting.ContrastH = 40;
    bench.state().Meting.ContrastV = 30;
    bench.state().FocusScaleAvarage = 200;
    bench.state().SetupSettings.GraphGain = 0;
    bench.find<QPushButton>("SpeedButton16")->click();
    const int automatic = bench.state().SetupSettings.GraphGain;
    ASSERT_NE(automatic, 0);
    // The gain is set back to 0 so that SpeedButton1 has to derive the same value from the same
    // contrast and scale readings.
    bench.state().SetupSettings.GraphGain = 0;
    bench.click("SpeedButton1");
    EXPECT_EQ(bench.state().SetupSettings.GraphGain, automatic);
}

TEST(ZoomTrackBar, TheGraphMovesTheTargetAsTheFineScaleDoes) {
    ZoomBench bench;
    // The coarse position is set beforehand; only the fine position is expected to follow the
    // click.
    bench.state().Meting.FocusPosRuw = 2;
    bench.state().Meting.FocusPosFine = 1000;
    auto* box = bench.find("PaintBox4");
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(446, 60), QPointF(446, 60), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(box, &press);
    EXPECT_EQ(bench.state().Meting.FocusPosFine, 999) << "Round(446 / 0.4465)";
    EXPECT_TRUE(bench.state().FocusMouseDown);
    // Exactly one write goes out on the serial port for the press.
    EXPECT_EQ(bench.serial.written.size(), 1U);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(446, 60), QPointF(446, 60),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(box, &release);
    // Releasing the button clears the mouse-down flag.
    EXPECT_FALSE(bench.state().FocusMouseDown);
}

struct AddCase {
    const char* name;
    std::string keys;
    double focal_length_before;
    // Also written into BFOffset, so the deviation shown depends on this value.
    int target_offset; // counts beyond preset 1
    double focal_length;
    std::vector<std::string> fields;
};

class ZoomTrackAdd : public ::testing::TestWithParam<AddCase> {};

TEST_P(ZoomTrackAdd, StoresThePointTheKeypadLeaves) {
    const AddCase& c = GetParam();
    ZoomBench bench;
    bench.state().Meting.FocalLenght = c.focal_length_before;
    bench.state().TargetLocation = 239785 + c.target_offset;
    bench.state().Meting.BFOffset = c.target_offset;
    bench.addPoint(c.keys);
    // Exactly one modal dialog, the keypad, and one stored point.
    EXPECT_EQ(bench.dialogs.modal_dialogs, std::vector<std::string>{"FocalInputForm"});
    EXPECT_EQ(bench.state().ZTNummer, 1);
    EXPECT_DOUBLE_EQ(bench.state().ZoomTrack[0].FocalLenght, c.focal_length);
    EXPECT_EQ(bench.fields(), c.fields);
}

INSTANTIATE_TEST_SUITE_P(
    Keypad, ZoomTrackAdd,
    ::testing::Values(AddCase{"Confirmed", "50=", 120.0, 1000, 50.0, {"0", "50.0 mm ", "0.016"}},
                      // The point repeats the focal length and offset as they stand.
                      AddCase{"BackKey", "7b", 75.0, -2000, 75.0, {"0", "75.0 mm ", "-0.073"}}),
    [](const ::testing::TestParamInfo<AddCase>& info) { return info.param.name; });

// 24 stored points plus one keyed make 25; the next add is refused before the keypad opens, with
// an information message that mentions 25 points.
TEST(ZoomTrackAdd, TheTwentySixthIsRefusedWithAMessageAndTheTrackKept) {
    ZoomBench bench;
    bench.storePoints(std::vector<double>(24, 0.01));
    bench.addPoint("60=");
    ASSERT_EQ(bench.state().ZTNummer, 25);
    EXPECT_EQ(bench.fields()[0], "24");
    bench.dialogs.modal_dialogs.clear();

    bench.addPoint("85=");
    EXPECT_TRUE(bench.dialogs.modal_dialogs.empty()) << "no focal length typed for nothing";
    ASSERT_EQ(bench.dialogs.shown.size(), 1U);
    EXPECT_EQ(bench.dialogs.shown[0].kind, MessageKind::Information);
    EXPECT_NE(bench.dialogs.shown[0].text.find("25 points"), std::string::npos);
    EXPECT_EQ(bench.state().ZTNummer, 25);
    // The refused add leaves the 25th point, index 24, at 60 mm, and the fields still show it.
    EXPECT_DOUBLE_EQ(bench.state().ZoomTrack[24].FocalLenght, 60.0);
    EXPECT_EQ(bench.fields()[1], "60.0 mm ");
}

struct StepBackCase {
    int points;
    int count_after;
    std::vector<std::string> fields;
    // Expected x of each tick on the graph after the step back.
    std::vector<int> ticks;
};

class ZoomTrackStepBack : public ::testing::TestWithParam<StepBackCase> {};

TEST_P(ZoomTrackStepBack, DropsTheLastPointFromTheGraph) {
    const StepBackCase& c = GetParam();
    ZoomBench bench;
    bench.storePoints(std::vector<double>(c.points, 0.0));
    // SpeedButton10 drops the last point; the grid is expected to have one column per point plus
    // the header column.
    bench.click("SpeedButton10");
    EXPECT_EQ(bench.state().ZTNummer, c.count_after);
    EXPECT_EQ(bench.fields(), c.fields);
    bench.click("SpeedButton43");
    ASSERT_TRUE(bench.viewShown());
    EXPECT_EQ(ticksOf(bench.graphDrawn()), c.ticks);
    EXPECT_EQ(bench.find<QTableWidget>("StringGrid1")->columnCount(), c.count_after + 1);
}

INSTANTIATE_TEST_SUITE_P(
    Counts, ZoomTrackStepBack,
    ::testing::Values(StepBackCase{3, 2, {"1", "41.0 mm ", "0.000"}, {100, 534}},
                      StepBackCase{1, 1, {"0", "40.0 mm ", "0.000"}, {100}},
                      // Point 0, all zeros, becomes the one point.
                      StepBackCase{0, 1, {"0", "0.0 mm ", "0.000"}, {100}}));

// After stepping back from three points to two, the next add goes into index 2 again, and the open
// view redraws three ticks.
TEST(ZoomTrackStepBack, TheNextAddOverwritesTheDroppedPointAndTheShownViewFollows) {
    ZoomBench bench;
    bench.storePoints({0.01, 0.02, 0.03});
    bench.click("SpeedButton43");
    bench.graphDrawn();
    bench.click("SpeedButton10");
    EXPECT_EQ(ticksOf(bench.graphDrawn()), (std::vector<int>{100, 534}));
    bench.addPoint("90=");
    EXPECT_EQ(bench.state().ZTNummer, 3);
    EXPECT_DOUBLE_EQ(bench.state().ZoomTrack[2].FocalLenght, 90.0);
    EXPECT_EQ(ticksOf(bench.graphDrawn()), (std::vector<int>{100, 389, 678}));
    // Row 1 holds the focal lengths; column 3 is point index 2, after the header column.
    EXPECT_EQ(bench.find<QTableWidget>("StringGrid1")->item(1, 3)->text(),
              QStringLiteral("90.0 mm"));
}

struct DeleteCase {
    const char* name;
    MessageAnswer answer;
    int count_after;
    bool view_shown_after;
};

class ZoomTrackDelete : public ::testing::TestWithParam<DeleteCase> {};

TEST_P(ZoomTrackDelete, AsksFirstAndOnOkEmptiesTheTrack) {
    const DeleteCase& c = GetParam();
    ZoomBench bench;
    bench.storePoints({0.01, -0.02, 0.03});
    // One point is dropped first, so two remain when the deletion is asked about.
    bench.click("SpeedButton10");
    bench.click("SpeedButton43");
    const std::vector<std::string> fields_before = bench.fields();
    bench.dialogs.answers = {c.answer};
    bench.click("SpeedButton55");
    ASSERT_EQ(bench.dialogs.shown.size(), 1U);
    EXPECT_EQ(bench.dialogs.shown[0].kind, MessageKind::Warning);
    // On Ok the count drops to 0, the fields are emptied, the view closes and the focus scale
    // returns; on Cancel the two points, the view and the fields stay.
    EXPECT_EQ(bench.dialogs.shown[0].text, "Are you sure to delete the measurement ?");
    EXPECT_EQ(bench.state().ZTNummer, c.count_after);
    EXPECT_EQ(bench.viewShown(), c.view_shown_after);
    const std::vector<std::string> emptied{"", "", ""};
    EXPECT_EQ(bench.fields(), c.count_after == 0 ? emptied : fields_before);
    if (c.count_after == 0) {
        EXPECT_FALSE(bench.find("Panel2")->isHidden()) << "the focus scale is back";
        // With no points left the view does not open, and the dropped slot at index 1 has also
        // been zeroed.
        bench.click("SpeedButton43");
        EXPECT_FALSE(bench.viewShown()) << "nothing to show";
        EXPECT_DOUBLE_EQ(bench.state().ZoomTrack[1].BFAfwijking, 0.0);
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, ZoomTrackDelete,
                         ::testing::Values(DeleteCase{"Ok", MessageAnswer::Ok, 0, false},
                                           DeleteCase{"Cancel", MessageAnswer::Cancel, 2, true}),
                         [](const ::testing::TestParamInfo<DeleteCase>& info) {
                             return info.param.name;
                         });

struct ViewCase {
    int points;
    // Grid columns including the header column.
    int columns;
    int rows;
    int column_width;
};

class ZoomTrackView : public ::testing::TestWithParam<ViewCase> {};

TEST_P(ZoomTrackView, TakesThePlaceOfTheFocusScaleWithTableAndGraph) {
    const ViewCase c = GetParam();
    ZoomBench bench;
    bench.storePoints(std::vector<double>(c.points, -0.004));
    bench.click("SpeedButton43");
    ASSERT_TRUE(bench.viewShown());
    auto* grid = bench.find<QTableWidget>("StringGrid1");
    // 13 points fill one band of 14 columns (header plus 13); 25 points need a second band, so the
    // table has 6 rows instead of 3.
    ASSERT_EQ(grid->columnCount(), c.columns);
    ASSERT_EQ(grid->rowCount(), c.rows);
    EXPECT_EQ(grid->columnWidth(0), ZoomTrackHeaderWidth_px);
    EXPECT_EQ(grid->columnWidth(1), c.column_width);
    EXPECT_EQ(grid->columnWidth(c.columns - 1), c.column_width);
    // Every band starts with the same three row labels in column 0.
    for (int band_top = 0; band_top < c.rows; band_top += ZoomTrackBandRows) {
        EXPECT_EQ(grid->item(band_top, 0)->text(), QStringLiteral("#"));
        EXPECT_EQ(grid->item(band_top + 1, 0)->text(), QStringLiteral("Focal Lenght"));
        EXPECT_EQ(grid->item(band_top + 2, 0)->text(), QStringLiteral("BF offset"));
    }
    // The last point ends the last band.
    const ZoomTrackGridPlace number = ZoomTrackGridPlaceOf(0, c.points);
    // The last point's number sits in the top row of the last band and shows index points - 1.
    EXPECT_EQ(number.row, c.rows - ZoomTrackBandRows);
    EXPECT_EQ(grid->item(number.row, number.column)->text(), QString::number(c.points - 1));
    const ZoomTrackGridPlace deviation = ZoomTrackGridPlaceOf(2, c.points);
    EXPECT_EQ(grid->item(deviation.row, deviation.column)->text(), QStringLiteral("-0.004"));
    const QImage graph = bench.graphDrawn();
    EXPECT_EQ(graph.size(), QSize(1009, 122));
    // One tick per stored point.
    EXPECT_EQ(ticksOf(graph).size(), static_cast<std::size_t>(c.points));

    // A second SpeedButton43 press closes the view, brings the focus scale back and clears
    // ZTgraph.
    bench.click("SpeedButton43");
    EXPECT_TRUE(bench.find("Panel19")->isHidden());
    EXPECT_FALSE(bench.find("Panel2")->isHidden());
    EXPECT_FALSE(bench.state().ZTgraph);
}

INSTANTIATE_TEST_SUITE_P(Points, ZoomTrackView,
                         ::testing::Values(ViewCase{25, 14, 6, 71}, ViewCase{13, 14, 3, 71},
                                           ViewCase{1, 2, 3, 924}));

TEST(ZoomTrackStartUp, ZeroesEveryPointAndEmptiesTheFields) {
    WindowUnderTest window;
    // A port is offered so FormCreate can start; homing is not marked done here.
    window.serial.names = {"COM3"};
    for (ZoomTrackRecord& point : window.state().ZoomTrack) {
        // Every slot and field is filled beforehand, so the test can see that start-up clears
        // them.
        point = {70.0, 0.5};
    }
    window.state().ZTgraph = true;
    for (const char* name : {"Edit8", "Edit9", "Edit11"}) {
        window.form.findChild<QLineEdit*>(QString::fromLatin1(name))->setText(QStringLiteral("7"));
    }
    // FormCreate is expected to clear ZTgraph, the three point fields and every zoom-track slot.
    window.form.FormCreate();
    EXPECT_FALSE(window.state().ZTgraph);
    for (const char* name : {"Edit8", "Edit9", "Edit11"}) {
        EXPECT_TRUE(window.form.findChild<QLineEdit*>(QString::fromLatin1(name))->text().isEmpty())
            << name;
    }
    for (const ZoomTrackRecord& point : window.state().ZoomTrack) {
        EXPECT_EQ(point.FocalLenght, 0.0);
        EXPECT_EQ(point.BFAfwijking, 0.0);
    }
}

// A kept track: how it ended and how many points it had.
using KeptTrack = std::pair<CheckOutcome, std::size_t>;

struct KeptCase {
    const char* name;
    std::function<void(ZoomBench&)> after_two_points;
    std::vector<KeptTrack> kept; // in any order: two kept within a millisecond may swap
};

// Gives gtest a readable name for a case instead of a byte dump of a struct it cannot print.
void PrintTo(const KeptCase& c, std::ostream* out) {
    *out << c.name;
}

class ZoomTrackKept : public ::testing::TestWithParam<KeptCase> {};

// The track of lens 47, points at 35 and 50 mm with the target at two places, is kept in the
// service record when it is done with, each version of it once.
TEST_P(ZoomTrackKept, WhenDoneWithAndOnlyOnce) {
    const KeptCase& c = GetParam();
    ZoomBench bench;
    bench.state().LensSerialNumber = 47;
    bench.state().TargetLocation = 240100;
    // Two points are added at different targets; the first point's deviation is read back to
    // compare with what the record kept.
    bench.addPoint("35=");
    bench.state().TargetLocation = 240300;
    bench.addPoint("50=");
    const double first_deviation_mm = bench.state().ZoomTrack[0].BFAfwijking;
    c.after_two_points(bench);

    // A read waits for every write asked before it.
    const RecordsRead read = bench.form.serviceRecord().checksOf(LensKey{"47", 50.0});
    // Looked up under lens "47" at 50.0 mm; an empty error means the read succeeded, even when it
    // found no checks.
    ASSERT_EQ(read.error, "");
    std::vector<KeptTrack> kept;
    // Every kept check must be a zoom track whose first point is the 35 mm one at target 240100
    // with the same deviation.
    for (const CheckRecord& check : read.checks) {
        EXPECT_EQ(check.kind, CheckKind::ZoomTrack);
        kept.emplace_back(check.outcome, check.zoom_points.size());
        ASSERT_FALSE(check.zoom_points.empty());
        EXPECT_DOUBLE_EQ(check.zoom_points[0].focal_length_mm, 35.0);
        EXPECT_EQ(check.zoom_points[0].position_counts, 240100);
        EXPECT_DOUBLE_EQ(check.zoom_points[0].back_focus_deviation_mm, first_deviation_mm);
    }
    std::vector<KeptTrack> expected = c.kept;
    // Both lists are sorted before comparing, so only which tracks were kept counts, not their
    // order.
    std::sort(kept.begin(), kept.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(kept, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Endings, ZoomTrackKept,
    ::testing::Values(KeptCase{"ClosedIsCompleted",
                               [](ZoomBench& bench) { bench.click("BitBtn12"); },
                               {{CheckOutcome::Completed, 2U}}},
                      KeptCase{"ProgramClosedWithTheBarOpenIsCompleted",
                               [](ZoomBench& bench) { bench.form.close(); },
                               {{CheckOutcome::Completed, 2U}}},
                      KeptCase{"DeletedIsCancelled",
                               [](ZoomBench& bench) {
                                   // Answering Ok to the deletion warning keeps the track as
                                   // cancelled, with both points.
                                   bench.dialogs.answers = {MessageAnswer::Ok};
                                   bench.click("SpeedButton55");
                               },
                               {{CheckOutcome::Cancelled, 2U}}},
                      KeptCase{"NotDeletedIsNotYetKept",
                               [](ZoomBench& bench) {
                                   // Cancelling the deletion keeps nothing yet: the track is not
                                   // done with.
                                   bench.dialogs.answers = {MessageAnswer::Cancel};
                                   bench.click("SpeedButton55");
                               },
                               {}},
                      KeptCase{"ClosedAgainUnchangedIsKeptOnce",
                               [](ZoomBench& bench) {
                                   // Leaving, opening and leaving again with no change keeps the
                                   // track once.
                                   bench.click("BitBtn12");
                                   bench.click("SpeedButton12");
                                   bench.click("BitBtn12");
                               },
                               {{CheckOutcome::Completed, 2U}}},
                      KeptCase{"ChangedSinceIsKeptAgain",
                               [](ZoomBench& bench) {
                                   // Stepping back between the two closings changes the track, so
                                   // a second record with one point is kept.
                                   bench.click("BitBtn12");
                                   bench.click("SpeedButton12");
                                   bench.click("SpeedButton10");
                                   bench.click("BitBtn12");
                               },
                               {{CheckOutcome::Completed, 2U}, {CheckOutcome::Completed, 1U}}}),
    [](const ::testing::TestParamInfo<KeptCase>& info) { return info.param.name; });

} // namespace
} // namespace korvane
