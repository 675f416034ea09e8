#include "display/through_focus_plot.h"
#include "focus/area_mtf.h"
#include "focus/through_focus_record.h"
#include "sim/simulated_camera.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <tuple>

namespace korvane {
namespace {

// A measure area of 500 x 500 pixels centred on the bottom-right corner of the square in the
// second column and row, near (718, 741) with the chart's 5 degree turn: the square's right and
// bottom sides run through it, and the next squares' sides as well.
constexpr int AreaLeft = 470;
constexpr int AreaTop = 490;
constexpr int AreaSide = 500;

// The carriage steps 50 counts: the MTF at the probe falls to half about 320 counts from a
// focus, so some thirteen points lie on each curve's top, well over the fit's minimum. The sweep
// runs 1000 counts past each focus: beyond about 550 the modulation is under 1%, so each curve
// has a long flat baseline on its outer flank. The grid is set 20 counts off the foci, as a
// carriage seldom stops right on a peak.
constexpr int StepCounts = 50;
constexpr int BeyondFocusCounts = 1000;
constexpr int GridOffsetCounts = 20;
// Within this of a focus a curve is above a third of its peak: its top and the points that
// bound it, which the fit cannot do without.
constexpr int TopReachCounts = 400;

struct SweepCase {
    int astigmatism_counts;
    double noise_levels;
};

void PrintTo(const SweepCase& c, std::ostream* os) {
    *os << "astigmatism " << c.astigmatism_counts << " counts, noise " << c.noise_levels;
}

std::string caseName(const ::testing::TestParamInfo<SweepCase>& info) {
    return "astigmatism" + std::to_string(info.param.astigmatism_counts) + "_noise" +
           std::to_string(static_cast<int>(info.param.noise_levels));
}

// Where the simulator's spot along one axis is smallest, in the sweep's span.
int SharpestPosition(const SimulatedCamera& camera, bool along_rows, int from, int to) {
    int best = from;
    double best_sigma = std::numeric_limits<double>::infinity();
    for (int p = from; p <= to; ++p) {
        const double sigma =
            along_rows ? camera.horizontalBlurSigmaAt(p) : camera.verticalBlurSigmaAt(p);
        if (sigma < best_sigma) {
            best_sigma = sigma;
            best = p;
        }
    }
    return best;
}

std::string CurveText(const ThroughFocusRecord& record) {
    std::ostringstream text;
    for (const ThroughFocusSample& s : record.samples()) {
        text << s.position_counts << ": " << s.contrast_h << " / " << s.contrast_v << "\n";
    }
    return text.str();
}

const char* VerdictText(const std::optional<EdgeMtf>& edge) {
    return edge ? EdgeMtfVerdictText(edge->verdict) : "no edge found";
}

class ThroughFocusMtf : public ::testing::TestWithParam<SweepCase> {};

// The carriage swept through both foci, one frame of the slanted-edge chart at each stop, the
// area's near-vertical edge (blurred by the spot along the rows) into H and its near-horizontal
// one into V, fitted as the through-focus view fits them: the peaks land on the simulator's
// foci, and their distance on its astigmatism, within the uncertainty the fits state with the
// edges' slant taken into it.
TEST_P(ThroughFocusMtf, PeaksFindTheSimulatorsAstigmatism) {
    const SweepCase c = GetParam();
    SimulatedLens lens;
    lens.astigmatism_counts = c.astigmatism_counts;
    lens.noise_levels = c.noise_levels;
    int position = 0;
    SimulatedCamera camera([&position] { return position; }, lens, FramePacing::ByCaller);
    camera.setChart(SimulatedChart::SlantedEdges);

    const int search_from = lens.best_focus_position - lens.astigmatism_counts - StepCounts;
    const int search_to = lens.best_focus_position + lens.astigmatism_counts + StepCounts;
    const int h_focus = SharpestPosition(camera, true, search_from, search_to);
    const int v_focus = SharpestPosition(camera, false, search_from, search_to);
    // The lens's stated convention: the rows' (H) focus below the columns' (V) by the
    // astigmatism. The fits are judged against these foci of the spot itself, not against it.
    const int true_h_less_v = h_focus - v_focus;
    EXPECT_EQ(true_h_less_v, -c.astigmatism_counts);

    ThroughFocusRecord record;
    std::optional<AreaMtf> area;
    camera.setFrameHandler([&area](const FrameView& frame) {
        area = MeasureAreaMtf(EdgeRegion{frame.row(AreaTop) + 3 * AreaLeft + 1, frame.stride_bytes,
                                         3, AreaSide, AreaSide});
    });
    const int first = std::min(h_focus, v_focus) - BeyondFocusCounts + GridOffsetCounts;
    const int last = std::max(h_focus, v_focus) + BeyondFocusCounts;
    std::ostringstream dropped;
    int dropped_stops = 0;
    double vertical_angle_degrees = 0.0;
    double horizontal_angle_degrees = 0.0;
    for (position = first; position <= last; position += StepCounts) {
        area.reset();
        camera.deliverFrame();
        ASSERT_TRUE(area.has_value());
        record.addMeasured(position, ThroughFocusMtfPercent(area->vertical_edge),
                           ThroughFocusMtfPercent(area->horizontal_edge));
        // Far from its own focus an edge is too wide to measure; near it, it must be.
        for (const auto& [edge, focus, name] :
             {std::tuple{&area->vertical_edge, h_focus, "near-vertical"},
              std::tuple{&area->horizontal_edge, v_focus, "near-horizontal"}}) {
            if (ThroughFocusMtfPercent(*edge)) {
                (edge == &area->vertical_edge ? vertical_angle_degrees : horizontal_angle_degrees) =
                    (*edge)->angle_degrees;
            } else {
                ++dropped_stops;
                if (std::abs(position - focus) <= TopReachCounts) {
                    dropped << position << " (" << name << ": " << VerdictText(*edge) << ") ";
                }
            }
        }
    }
    RecordProperty("dropped_stops", dropped_stops);
    EXPECT_TRUE(dropped.str().empty()) << "stops left out near a focus: " << dropped.str();

    const ThroughFocusFits found = FitThroughFocus(record);
    const SlantedEdgeFits mixed =
        WithSlantMixing(found.h, found.v, vertical_angle_degrees, horizontal_angle_degrees);
    const ThroughFocusFits fits{mixed.vertical, mixed.horizontal, std::nullopt};
    ASSERT_TRUE(fits.h.found()) << FitVerdictText(fits.h.verdict) << "\n" << CurveText(record);
    ASSERT_TRUE(fits.v.found()) << FitVerdictText(fits.v.verdict) << "\n" << CurveText(record);
    const double fitted_h_less_v = fits.h.peak_position_counts - fits.v.peak_position_counts;
    const double sigma_h_less_v = std::hypot(fits.h.uncertainty_counts, fits.v.uncertainty_counts);
    RecordProperty("true_h_less_v_counts", std::to_string(true_h_less_v));
    RecordProperty("fitted_h_less_v_counts", std::to_string(fitted_h_less_v));
    RecordProperty("sigma_h_less_v_counts", std::to_string(sigma_h_less_v));
    RecordProperty("h_peak_error_counts", std::to_string(fits.h.peak_position_counts - h_focus));
    RecordProperty("h_sigma_counts", std::to_string(fits.h.uncertainty_counts));
    RecordProperty("v_peak_error_counts", std::to_string(fits.v.peak_position_counts - v_focus));
    RecordProperty("v_sigma_counts", std::to_string(fits.v.uncertainty_counts));
    // The view's H-V in mm is the same distance.
    ASSERT_TRUE(AstigmatismMm(fits).has_value());
    EXPECT_DOUBLE_EQ(*AstigmatismMm(fits), TargetTravelMm(fitted_h_less_v));

    EXPECT_LE(std::abs(fitted_h_less_v - true_h_less_v),
              ThroughFocusCoverageFactor * sigma_h_less_v)
        << "fitted H-V " << fitted_h_less_v << ", true " << true_h_less_v << ", sigma "
        << sigma_h_less_v << "\n"
        << CurveText(record);
    EXPECT_LE(std::abs(fits.h.peak_position_counts - h_focus),
              ThroughFocusCoverageFactor * fits.h.uncertainty_counts)
        << "H peak " << fits.h.peak_position_counts << " +- " << fits.h.uncertainty_counts
        << ", true " << h_focus;
    EXPECT_LE(std::abs(fits.v.peak_position_counts - v_focus),
              ThroughFocusCoverageFactor * fits.v.uncertainty_counts)
        << "V peak " << fits.v.peak_position_counts << " +- " << fits.v.uncertainty_counts
        << ", true " << v_focus;
}

INSTANTIATE_TEST_SUITE_P(Sweeps, ThroughFocusMtf,
                         ::testing::Values(SweepCase{0, 0.0}, SweepCase{600, 0.0},
                                           SweepCase{1200, 0.0}, SweepCase{0, 2.0},
                                           SweepCase{600, 2.0}, SweepCase{1200, 2.0}),
                         caseName);

} // namespace
} // namespace korvane
