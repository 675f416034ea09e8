/*
 * Checks how focus-scale handlers turn clicks, drags, keys and buttons into "M" move lines on a
 * fake serial port, and what they leave in KorvaneState. Bench starts the window homed and forgets
 * what was written during start-up, so each test sees only its own lines. Step buttons move by
 * rounded multiples of 26.8855 counts and are clamped to 1000..537500. Block clicks on PaintBox3
 * jump between blocks of 53771 counts, and the fine scale PaintBox2 places the target within the
 * current block at 27 counts per fine unit short of 2000. Tests also cover confirmation dialogs,
 * offset bookkeeping and the move to infinity.
 */
#include "actuator/position_math.h"
#include "app/focus_menu.h"
#include "app/focus_scale_area.h"
#include "app/preset_screen.h"
#include "tests/app/window_under_test.h"

#include <QAction>
#include <QPushButton>

#include <gtest/gtest.h>

#include <functional>

namespace korvane {
namespace {

// The window after start-up on a fake port, with what was sent so far forgotten.
struct Bench : WindowUnderTest {
    Bench() {
        startHomed();
        serial.written.clear();
    }
    // The "M" line that moves to a target location at a speed.
    static std::string move(int target, int speed = 6400) {
        return "M" + std::to_string(537710 - target) + "," + std::to_string(speed) +
               ",1200,4000,40000,100000,800,0,1000,1000,50,16\r";
    }
};

struct StepCase {
    const char* name;
    int start;
    double focal_length;
    std::function<void(TMainform&)> action;
    int target;
};

class StepMoves : public ::testing::TestWithParam<StepCase> {};

TEST_P(StepMoves, MoveByWholeFineStepsWithinTheStroke) {
    Bench bench;
    bench.state().TargetLocation = GetParam().start;
    bench.state().Meting.FocalLenght = GetParam().focal_length;
    // Both markers are set so the test can see the step clear them.
    bench.state().FocusAtPreset = true;
    bench.state().FocusAtRecall = true;
    GetParam().action(bench.form);
    // The target rounds steps x 26.8855. At 75 mm three steps are 80.66, giving 100081, and two
    // are 53.77, giving 99946. At 99.9 mm the short, middle and long buttons take 2, 5 and 10
    // steps (54, 134, 269 counts), at 100 mm 1, 3 and 7 (27, 81, 188). Clamping holds 1000 in
    // place and turns 537490 + 54 into 537500.
    EXPECT_EQ(bench.state().TargetLocation, GetParam().target);
    EXPECT_EQ(bench.serial.written, std::vector<std::string>{Bench::move(GetParam().target)});
    EXPECT_FALSE(bench.state().FocusAtPreset || bench.state().FocusAtRecall);
    EXPECT_EQ(bench.state().Meting.BFOffset,
              GetParam().target - bench.state().Afstandtabel[1][0][0].Waarde)
        << "the offset is measured from the current preset";
}

// A step is 26.8855 counts; the step buttons take the larger counts below 100 mm focal length.
INSTANTIATE_TEST_SUITE_P(
    Cases, StepMoves,
    ::testing::Values(StepCase{"ClampedAtTheLowEnd", 1000, 150,
                               [](TMainform& f) { f.focusScale().SpeedButton27Click(); }, 1000},
                      StepCase{"ClampedAtTheHighEnd", 537490, 50,
                               [](TMainform& f) { f.focusScale().SpeedButton29Click(); }, 537500},
                      StepCase{"ThreeStepsUpRoundsHalfway", 100000, 75,
                               [](TMainform& f) { f.focusScale().Courseincrease1Click(); }, 100081},
                      StepCase{"FineIncreaseIsThreeSteps", 100000, 75,
                               [](TMainform& f) { f.focusScale().fineincrease1Click(); }, 100081},
                      StepCase{"FineDecreaseIsTwoSteps", 100000, 75,
                               [](TMainform& f) { f.focusScale().finedecrease1Click(); }, 99946},
                      StepCase{"CourseDecreaseIsThreeSteps", 100000, 150,
                               [](TMainform& f) { f.focusScale().Left1Click(); }, 99919},
                      StepCase{"Short99_9", 200000, 99.9,
                               [](TMainform& f) { f.focusScale().SpeedButton27Click(); }, 199946},
                      StepCase{"Middle99_9", 200000, 99.9,
                               [](TMainform& f) { f.focusScale().SpeedButton39Click(); }, 199866},
                      StepCase{"Long99_9", 200000, 99.9,
                               [](TMainform& f) { f.focusScale().SpeedButton3Click9(); }, 199731},
                      StepCase{"ShortUp99_9", 200000, 99.9,
                               [](TMainform& f) { f.focusScale().SpeedButton29Click(); }, 200054},
                      StepCase{"MiddleUp99_9", 200000, 99.9,
                               [](TMainform& f) { f.focusScale().SpeedButton38Click(); }, 200134},
                      StepCase{"LongUp99_9", 200000, 99.9,
                               [](TMainform& f) { f.focusScale().BitBtn1Click(); }, 200269},
                      StepCase{"Short100", 200000, 100.0,
                               [](TMainform& f) { f.focusScale().SpeedButton27Click(); }, 199973},
                      StepCase{"Middle100", 200000, 100.0,
                               [](TMainform& f) { f.focusScale().SpeedButton39Click(); }, 199919},
                      StepCase{"Long100", 200000, 100.0,
                               [](TMainform& f) { f.focusScale().SpeedButton3Click9(); }, 199812},
                      StepCase{"ShortUp100", 200000, 100.0,
                               [](TMainform& f) { f.focusScale().SpeedButton29Click(); }, 200027},
                      StepCase{"MiddleUp100", 200000, 100.0,
                               [](TMainform& f) { f.focusScale().SpeedButton38Click(); }, 200081},
                      StepCase{"LongUp100", 200000, 100.0,
                               [](TMainform& f) { f.focusScale().BitBtn1Click(); }, 200188}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StepMoves, AreIgnoredWhileACommandIsBeingWritten) {
    Bench bench;
    bench.state().TargetLocation = 200000;
    // While FocusActive is set, a step changes neither the target nor the port.
    bench.state().FocusActive = true;
    bench.form.focusScale().BitBtn1Click();
    EXPECT_EQ(bench.state().TargetLocation, 200000);
    EXPECT_TRUE(bench.serial.written.empty());
}

TEST(StepMoves, ShortCutsAndButtonsReachTheirHandlers) {
    Bench bench;
    const std::pair<const char*, QKeySequence> shortcuts[] = {
        {"Left1", QKeySequence(Qt::CTRL | Qt::Key_F11)},
        {"Courseincrease1", QKeySequence(Qt::CTRL | Qt::Key_F12)},
        {"finedecrease1", QKeySequence(Qt::SHIFT | Qt::Key_F11)},
        {"fineincrease1", QKeySequence(Qt::SHIFT | Qt::Key_F12)},
        {"St1", QKeySequence(Qt::SHIFT | Qt::Key_F10)},
    };
    for (const auto& [name, keys] : shortcuts) {
        EXPECT_EQ(bench.form.findChild<QAction*>(QString::fromLatin1(name))->shortcut(), keys)
            << name;
    }
    bench.state().TargetLocation = 100000;
    // The course-increase action sends the three-step move; St1 and BitBtn3 each send the same E
    // line after it.
    bench.form.findChild<QAction*>(QStringLiteral("Courseincrease1"))->trigger();
    bench.form.findChild<QAction*>(QStringLiteral("St1"))->trigger();
    bench.form.findChild<QPushButton*>(QStringLiteral("BitBtn3"))->click();
    EXPECT_EQ(bench.serial.written,
              (std::vector<std::string>{Bench::move(100081), "E1000,0,500\r", "E1000,0,500\r"}));
}

struct BlockCase {
    const char* name;
    int block;
    int fine;
    bool collimator_lens;
    std::vector<MessageAnswer> answers;
    // Click column on PaintBox3.
    int x;
    // Block expected afterwards; 0 means no move at all.
    int new_block; // 0: nothing moves
    int new_fine;
    int target;
    // Number of dialogs expected.
    std::size_t questions;
};

class BlockClicks : public ::testing::TestWithParam<BlockCase> {};

TEST_P(BlockClicks, MoveToTheBlockClickedOnTheMainAxis) {
    const BlockCase& c = GetParam();
    Bench bench;
    bench.state().Meting.FocusPosRuw = c.block;
    bench.state().Meting.FocusPosFine = c.fine;
    bench.state().TargetLocation = 123456;
    bench.state().IOWaarden.CollimatorLens = c.collimator_lens;
    bench.state().FocusAtPreset = true;
    // Queued answers for the dialogs, used in order.
    bench.dialogs.answers.assign(c.answers.begin(), c.answers.end());
    bench.form.focusScale().PaintBox3MouseDown(c.x);
    EXPECT_EQ(bench.dialogs.shown.size(), c.questions);
    if (c.questions > 0) {
        EXPECT_EQ(bench.dialogs.shown[0].text, "Make sure the projector will not touch the lens!");
    }
    if (c.new_block == 0) {
        EXPECT_TRUE(bench.serial.written.empty());
        EXPECT_EQ(bench.state().TargetLocation, 123456);
        return;
    }
    EXPECT_FALSE(bench.state().FocusAtPreset);
    EXPECT_EQ(bench.state().Meting.FocusPosRuw, c.new_block);
    EXPECT_EQ(bench.state().Meting.FocusPosFine, c.new_fine);
    EXPECT_EQ(bench.state().TargetLocation, c.target);
    EXPECT_EQ(bench.serial.written, std::vector<std::string>{Bench::move(c.target)});
}

// A neighbouring block takes the mirrored fine position 2000 - fine, and any other block its
// middle, 1000. The target is the block's end minus 27 counts per fine unit short of 2000: block 2
// at 1700 gives 107542 - 8100 = 99442, and block 6 at 1000 gives 322626 - 27000 = 295626. Block 1
// asks first; Cancel gives block 2, and with the collimator lens it goes to block 2 without
// asking. Columns 90, 0 and 927 move nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, BlockClicks,
    ::testing::Values(
        BlockCase{"NeighbourMirrorsTheFinePosition", 1, 300, false, {}, 100, 2, 1700, 99442, 0},
        BlockCase{"FarBlockGoesToItsMiddle", 2, 700, false, {}, 500, 6, 1000, 295626, 0},
        BlockCase{"LastBandReachesTo926", 2, 700, false, {}, 926, 10, 1000, 510710, 0},
        BlockCase{"BlockOneConfirmed", 3, 500, false, {MessageAnswer::Ok}, 45, 1, 1000, 26771, 1},
        BlockCase{"BlockOneCancelledGivesTwo",
                  4,
                  500,
                  false,
                  {MessageAnswer::Cancel},
                  45,
                  2,
                  1000,
                  80542,
                  1},
        BlockCase{"BlockOneRefusedWithTheCollimatorLens", 3, 500, true, {}, 45, 2, 1500, 94042, 0},
        BlockCase{"BandLimit", 2, 700, false, {}, 90, 0, 0, 0, 0},
        BlockCase{"LeftEdge", 2, 700, false, {}, 0, 0, 0, 0, 0},
        BlockCase{"BeyondTheAxis", 2, 700, false, {}, 927, 0, 0, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BlockClicks, NeverSendTheTargetBeyondTheStroke) {
    Bench bench;
    // Just before the end of block 2 the fine position is 2004; mirrored into block 1 it is -4,
    // a target 337 counts beyond the far end of the stroke.
    CalcEncoderToFocusDraw(bench.state(), 2 * 53771 - 1);
    ASSERT_EQ(bench.state().Meting.FocusPosFine, 2004);
    // Column 45 is in block 1.
    bench.form.focusScale().PaintBox3MouseDown(45);
    EXPECT_EQ(bench.state().TargetLocation, 1000);
    EXPECT_EQ(bench.serial.written, std::vector<std::string>{Bench::move(1000)});

    // At the start of block 9 the fine position is 4; mirrored into block 10 it is 1996, a
    // target of 537602, within 108 counts of the end stop.
    CalcEncoderToFocusDraw(bench.state(), 8 * 53771);
    ASSERT_EQ(bench.state().Meting.FocusPosFine, 4);
    bench.serial.written.clear();
    // Column 900 is in block 10.
    bench.form.focusScale().PaintBox3MouseDown(900);
    EXPECT_EQ(bench.state().TargetLocation, 537500);
    EXPECT_EQ(bench.serial.written, std::vector<std::string>{Bench::move(537500)});
}

TEST(BlockClicks, TheSameBlockMovesNothing) {
    Bench bench;
    bench.state().Meting.FocusPosRuw = 4;
    bench.state().FocusAtPreset = true;
    // Column 300 is in block 4, the current one: nothing is sent, yet FocusAtPreset is still
    // cleared.
    bench.form.focusScale().PaintBox3MouseDown(300);
    EXPECT_TRUE(bench.serial.written.empty());
    EXPECT_FALSE(bench.state().FocusAtPreset);
}

TEST(FineScale, AClickAndADragMoveWithinTheBlock) {
    Bench bench;
    bench.state().Meting.FocusPosRuw = 2;
    bench.state().Meting.FocusPosFine = 1000;
    bench.state().TargetLocation = 80771;

    // Round(446 / 0.4465) = 999: 27 counts a fine unit back from the end of block 2.
    bench.form.focusScale().PaintBox2MouseDown(446);
    EXPECT_EQ(bench.serial.written, std::vector<std::string>{Bench::move(107542 - 27 * 1001)});
    EXPECT_TRUE(bench.state().FocusMouseDown);
    // Column 0 is fine 0, which would give 107542 - 54000 = 53542.
    bench.form.focusScale().PaintBox2MouseMove(0);
    bench.form.focusScale().PaintBox2MouseUp();
    bench.form.focusScale().PaintBox2MouseMove(893);
    // The left end is the block's first count, not 229 counts into block 1.
    EXPECT_EQ(bench.serial.written,
              (std::vector<std::string>{Bench::move(107542 - 27 * 1001), Bench::move(BlockSize)}))
        << "a move sends while the button is held, and not after";
    EXPECT_FALSE(bench.state().FocusMouseDown);
}

TEST(FineScale, AClickOnTheCurrentPositionSendsNothing) {
    Bench bench;
    bench.state().Meting.FocusPosRuw = 2;
    bench.state().Meting.FocusPosFine = 999;
    bench.state().FocusAtPreset = true;
    bench.form.focusScale().PaintBox2MouseDown(446);
    EXPECT_TRUE(bench.serial.written.empty());
    // The press is still recorded, so a drag can follow.
    EXPECT_TRUE(bench.state().FocusMouseDown);
    EXPECT_FALSE(bench.state().FocusAtPreset);
}

TEST(FineScale, NeverSendsTheTargetBeyondTheStepRange) {
    Bench bench;
    bench.state().Meting.FocusPosRuw = 1;
    bench.state().Meting.FocusPosFine = 1000;
    bench.form.focusScale().PaintBox2MouseDown(0); // block 1, fine 0: -229 counts unclamped
    EXPECT_EQ(bench.state().TargetLocation, 1000);
    // Released before the second press, so that press starts a new drag.
    bench.form.focusScale().PaintBox2MouseUp();
    bench.state().Meting.FocusPosRuw = 10;
    bench.form.focusScale().PaintBox2MouseDown(919); // block 10, fine 2058: 539276 counts unclamped
    EXPECT_EQ(bench.state().TargetLocation, 537500);
    EXPECT_EQ(bench.serial.written,
              (std::vector<std::string>{Bench::move(1000), Bench::move(537500)}));
}

// Near either end of the fine scale, CalcTargetLoc's position lies in the neighbouring block;
// each mouse event used to start from there and walk the target a block further.
struct DragCase {
    const char* name;
    int block;
    bool collimator_lens;
    // Column of the drag's end.
    int end_x;
};

class FineScaleDrag : public ::testing::TestWithParam<DragCase> {};

TEST_P(FineScaleDrag, StaysInTheBlockItBeganIn) {
    const DragCase& drag = GetParam();
    Bench bench;
    bench.state().IOWaarden.CollimatorLens = drag.collimator_lens;
    bench.state().Meting.FocusPosRuw = drag.block;
    bench.state().Meting.FocusPosFine = 1000;
    // One press at 450, four moves alternating end_x and end_x + 1, then a release: five lines in
    // all.
    bench.form.focusScale().PaintBox2MouseDown(450);
    for (int event = 0; event < 4; ++event) {
        bench.form.focusScale().PaintBox2MouseMove(drag.end_x + event % 2);
    }
    bench.form.focusScale().PaintBox2MouseUp();
    ASSERT_EQ(bench.serial.written.size(), 5u);
    for (const std::string& sent : bench.serial.written) {
        // stoi reads only the digits before the first comma, which gives back the target from the
        // M line.
        const int target = StrokeCounts - std::stoi(sent.substr(1));
        EXPECT_GE(target, (drag.block - 1) * BlockSize) << sent;
        EXPECT_LE(target, drag.block * BlockSize) << sent;
    }
    EXPECT_EQ(bench.serial.written[1], bench.serial.written[3]) << "no walk from event to event";
}

INSTANTIATE_TEST_SUITE_P(Cases, FineScaleDrag,
                         ::testing::Values(DragCase{"Block4LeftEnd", 4, false, 0},
                                           DragCase{"Block4RightEnd", 4, false, 918},
                                           DragCase{"Block2LeftEndWithTheCollimatorLens", 2, true,
                                                    0},
                                           DragCase{"Block9RightEnd", 9, false, 918}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FineScale, ADragAndABlockClickUpdateTheOffsetAndClearTheRecallMarker) {
    Bench bench;
    bench.state().CurrentWaarde = -1;
    // With CurrentWaarde at -1 the offset is expected from BFAfstand.
    bench.state().SetupSettings.BFAfstand = 200000;
    bench.state().Meting.FocusPosRuw = 4;
    bench.state().Meting.FocusPosFine = 1000;
    bench.form.focusScale().PaintBox2MouseDown(450);
    bench.form.focusScale().PaintBox2MouseMove(600);
    EXPECT_EQ(bench.state().Meting.BFOffset, bench.state().TargetLocation - 200000);
    bench.form.focusScale().PaintBox2MouseUp();

    bench.state().FocusAtRecall = true;
    // Column 600 is in block 7.
    bench.form.focusScale().PaintBox3MouseDown(600); // block 7
    EXPECT_EQ(bench.state().Meting.FocusPosRuw, 7);
    EXPECT_EQ(bench.state().Meting.BFOffset, bench.state().TargetLocation - 200000);
    EXPECT_FALSE(bench.state().FocusAtRecall);
}

struct InfinityCase {
    bool collimator_lens;
    bool from_focus_menu;
    std::size_t warnings;
};

class Infinity : public ::testing::TestWithParam<InfinityCase> {};

TEST_P(Infinity, MovesToTheReferenceAtFullSpeed) {
    Bench bench;
    bench.state().IOWaarden.CollimatorLens = GetParam().collimator_lens;
    bench.state().SetupSettings.BFOEnabled = false;
    // Opens the preset screen through the focus menu first; Panel17 should stay visible only in
    // that case.
    if (GetParam().from_focus_menu) {
        bench.form.focusMenu().SpeedButton8Click();
        bench.form.presetScreen().SpeedButton46Click();
    }
    bench.form.findChild<QPushButton*>(QStringLiteral("BitBtn13"))->click();
    // 268855 is five whole blocks, sent at speed 12000, so the position lands in block 6.
    EXPECT_EQ(bench.serial.written, std::vector<std::string>{Bench::move(268855, 12000)});
    EXPECT_EQ(bench.state().CurrentWaarde, -1);
    EXPECT_TRUE(bench.state().FocusAtPreset);
    EXPECT_TRUE(bench.state().SetupSettings.BFOEnabled);
    EXPECT_EQ(bench.state().Meting.BFOffset, 0);
    EXPECT_EQ(bench.state().Meting.FocusPosRuw, 268855 / 53771 + 1);
    ASSERT_EQ(bench.dialogs.shown.size(), GetParam().warnings);
    if (GetParam().warnings > 0) {
        EXPECT_EQ(bench.dialogs.shown[0].text, "Place the field-lens !");
        EXPECT_EQ(bench.dialogs.shown[0].kind, MessageKind::WarningOk) << "a notice, no choice";
    }
    EXPECT_EQ(bench.form.findChild<QWidget*>(QStringLiteral("Panel17"))->isVisibleTo(&bench.form),
              GetParam().from_focus_menu);
    EXPECT_FALSE(
        bench.form.findChild<QWidget*>(QStringLiteral("Panel15"))->isVisibleTo(&bench.form));
}

// Only the case without the collimator lens shows the field-lens notice.
INSTANTIATE_TEST_SUITE_P(Cases, Infinity,
                         ::testing::Values(InfinityCase{false, true, 1},
                                           InfinityCase{true, true, 0},
                                           InfinityCase{true, false, 0}));

} // namespace
} // namespace korvane
