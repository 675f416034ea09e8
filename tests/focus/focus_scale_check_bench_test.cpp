#include "actuator/position_math.h"
#include "focus/collimator_distances.h"
#include "focus/focus_scale_check.h"
#include "sim/simulated_focus_ring.h"
#include "tests/focus/focus_bench_harness.h"

#include <gtest/gtest.h>

#include <vector>

namespace korvane {
namespace {

using testing::BenchSettings;
using testing::FocusBench;

constexpr double focal_length_mm = 75.0;
constexpr int run_limit_ms = 120000;
// Auto focus lands within 20 counts on this bench (its own tests); the fitted peak within 30.
constexpr double tolerance_counts = 30;

// Auto focus from the mark's preset position with the ring turned to it, as the window runs it,
// and the result entered into the mark's row.
void measureMark(const SimulatedFocusRing& ring, ScaleCheckRow& row,
                 const MarkDistance& distance_mm_of, int backlash_counts = 0) {
    BenchSettings settings;
    settings.start_target_counts = row.mark_counts;
    settings.best_focus_physical_counts = ring.sharpPositionCounts();
    settings.noise_levels = 2.0;
    settings.backlash_counts = backlash_counts;
    FocusBench bench(settings);
    bench.startAutoFocus(focal_length_mm);
    bench.run(run_limit_ms);
    ASSERT_EQ(bench.autoFocus().end(), AutoFocusEnd::Focused);
    EnterScaleMeasurement(row, bench.autoFocus().bestFit().peak_position_counts, distance_mm_of,
                          focal_length_mm, DefaultScaleToleranceDof);
}

// The check's rows for the metric marks of a bank of the table, each measured with the ring
// turned to it and carrying its set error.
void checkEveryMark(SimulatedFocusRing& ring, const std::vector<int>& set_errors,
                    const AfstandTabel& table, int bank, const MarkDistance& distance_mm_of,
                    std::vector<ScaleCheckRow>& rows, int backlash_counts = 0) {
    ASSERT_TRUE(ring.setMarkErrors(set_errors));
    rows = ScaleCheckMarks(table, bank, 0, distance_mm_of);
    ASSERT_EQ(rows.size(), set_errors.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].mark);
        ASSERT_TRUE(ring.turnTo(static_cast<int>(i)));
        ASSERT_NO_FATAL_FAILURE(measureMark(ring, rows[i], distance_mm_of, backlash_counts));
    }
}

// The guided check on the simulated bench: the lens's focus ring carries engraving errors set
// in counts; for each mark the ring is turned to it and auto focus runs from the mark's
// preset position, as the window does. The errors found are the ones set, and the verdicts
// follow from their size: 400 counts is a small share of the depth of field at f/2, 6000 counts
// more than half of it. The drive has no play here: the simulated ring's positions are the
// carriage's, while the table and auto focus count the motor's steps, which trail or lead the
// carriage by the play depending on the direction of the last move.
TEST(FocusScaleCheckOnTheBench, FindsTheMarkErrorsSetOnTheFocusRing) {
    KorvaneState geometry;
    MODDistance(geometry);
    const auto distance_mm_of = [&geometry](int counts, bool /*collimator_lens*/) {
        return CalcTargetToDistance(geometry, counts);
    };
    AfstandTabel table;
    table[1][0][0] = {"1.20", 300000, 0};
    table[2][0][0] = {"3.00", 260000, 0};
    const std::vector<int> set_errors = {6000, -400}; // physical actuator counts
    const std::vector<ScaleVerdict> verdicts = {ScaleVerdict::Outside, ScaleVerdict::Within};

    SimulatedFocusRing ring(ActuatorCountsOfTarget(268855));
    ring.setMarks(FocusRingMarksOf(table, 0, 0));
    std::vector<ScaleCheckRow> rows;
    ASSERT_NO_FATAL_FAILURE(checkEveryMark(ring, set_errors, table, 0, distance_mm_of, rows));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].mark);

        // Target counts run the other way from the actuator's.
        const int error_target_counts = -set_errors[i];
        ASSERT_TRUE(rows[i].measured_counts.has_value());
        EXPECT_NEAR(*rows[i].measured_counts - rows[i].mark_counts, error_target_counts,
                    tolerance_counts);
        const double set_error_mm =
            distance_mm_of(rows[i].mark_counts + error_target_counts, false) - rows[i].mark_mm;
        const double mm_per_count =
            std::abs(distance_mm_of(rows[i].mark_counts + 1000, false) - rows[i].mark_mm) / 1000;
        EXPECT_NEAR(rows[i].error_mm, set_error_mm, tolerance_counts * mm_per_count + 0.5);
        EXPECT_EQ(rows[i].verdict, verdicts[i])
            << "error " << rows[i].error_mm << " mm, " << rows[i].error_dof << " depths of field";
    }
}

class PresetsStoredWithPlay : public ::testing::TestWithParam<bool> {};

// The presets stored on a drive with 300 counts of play and the play measured: the technician
// brings the carriage to each mark's calibrated place moving toward the end stop (true) or
// toward infinity (false), and stores it. Stored as auto focus names the carriage's place,
// either way, the check finds the ring's errors as set.
TEST_P(PresetsStoredWithPlay, GiveTheRingErrorsFromEitherSide) {
    constexpr int play_counts = 300;
    const bool toward_end_stop = GetParam();
    KorvaneState geometry;
    MODDistance(geometry);
    const auto distance_mm_of = [&geometry](int counts, bool /*collimator_lens*/) {
        return CalcTargetToDistance(geometry, counts);
    };
    // The calibrated carriage places, physical actuator counts, and the ring's errors there.
    const std::vector<int> places = {ActuatorCountsOfTarget(300000),
                                     ActuatorCountsOfTarget(260000)};
    const std::vector<int> set_errors = {400, -600};

    BenchSettings storing;
    storing.start_target_counts = 280000;
    storing.backlash_counts = play_counts;
    storing.measured_play_counts = play_counts;
    FocusBench bench(storing);
    AfstandTabel table;
    const char* labels[] = {"1.20", "3.00"};
    for (std::size_t i = 0; i < places.size(); ++i) {
        // Moving toward the end stop the carriage stands level with the motor; toward infinity
        // it trails the motor by the play.
        const int motor = toward_end_stop ? places[i] : places[i] + play_counts;
        bench.moveTo(ActuatorCountsOfTarget(motor) + (toward_end_stop ? -2000 : 2000));
        bench.moveTo(ActuatorCountsOfTarget(motor));
        ASSERT_NEAR(StrokeCounts - bench.physicalTargetCounts(), places[i], 1);
        table[static_cast<int>(i) + 1][0][0] = {labels[i], bench.presetHere(), 0};
    }

    SimulatedFocusRing ring(places.front());
    ring.setMarks({{labels[0], places[0], 0}, {labels[1], places[1], 0}});
    std::vector<ScaleCheckRow> rows;
    ASSERT_NO_FATAL_FAILURE(
        checkEveryMark(ring, set_errors, table, 0, distance_mm_of, rows, play_counts));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].mark);
        ASSERT_TRUE(rows[i].measured_counts.has_value());
        EXPECT_NEAR(*rows[i].measured_counts - rows[i].mark_counts, -set_errors[i],
                    tolerance_counts);
    }
}

INSTANTIATE_TEST_SUITE_P(Sides, PresetsStoredWithPlay, ::testing::Bool(), [](const auto& info) {
    return info.param ? "TowardTheEndStop" : "TowardInfinity";
});

// With the collimator lens the marks stand for the distances engraved on them, tied to target
// locations by the collimator presets (here the sample station's: 15 000 counts a dioptre,
// infinity at 300 000), not for the bench's own distance of about a metre. A lens sharp at
// infinity with its ring on 10 m fails that mark; 600 counts nearer at 2 m is 1.85 m and
// outside; on the mark at 5 m is within.
TEST(FocusScaleCheckOnTheBench, JudgesCollimatorMarksWhereTheyAreEngraved) {
    constexpr int infinity_target = 300000;
    AfstandTabel table;
    table[1][1][0] = {"2.00", 292500, 1};
    table[2][1][0] = {"5.00", 297000, 1};
    table[3][1][0] = {"10.00", 298500, 1};
    const CollimatorDistances collimator(table, 0, infinity_target);
    const MarkDistance distance_mm_of = [&collimator](int counts, bool collimator_lens) {
        EXPECT_TRUE(collimator_lens);
        return *collimator.distanceMm(counts);
    };
    // Physical actuator counts: the lens at infinity is 1500 counts from the 10 m mark.
    const std::vector<int> set_errors = {600, 0, -1500};
    struct Expected {
        double mark_mm;
        double measured_mm;
        ScaleVerdict verdict;
    };
    const Expected expected[] = {{2000.0, 1000.0 / 0.54, ScaleVerdict::Outside},
                                 {5000.0, 5000.0, ScaleVerdict::Within},
                                 {10000.0, 1e9, ScaleVerdict::Outside}};

    SimulatedFocusRing ring(ActuatorCountsOfTarget(infinity_target));
    ring.setMarks(FocusRingMarksOf(table, 1, 0));
    std::vector<ScaleCheckRow> rows;
    ASSERT_NO_FATAL_FAILURE(checkEveryMark(ring, set_errors, table, 1, distance_mm_of, rows));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].mark);
        EXPECT_NEAR(rows[i].mark_mm, expected[i].mark_mm, 1e-6);
        EXPECT_EQ(rows[i].verdict, expected[i].verdict)
            << "error " << rows[i].error_mm << " mm, " << rows[i].error_dof << " depths of field";
        if (expected[i].measured_mm > 1e6) {
            EXPECT_GT(rows[i].measured_mm, 100000.0) << "beyond 100 m: at infinity";
        } else {
            // 30 counts of landing is 0.002 dioptres: 7 mm at 1.85 m, 50 mm at 5 m.
            EXPECT_NEAR(rows[i].measured_mm, expected[i].measured_mm,
                        expected[i].measured_mm * expected[i].measured_mm * 2e-6 + 1.0);
        }
    }
}

} // namespace
} // namespace korvane
