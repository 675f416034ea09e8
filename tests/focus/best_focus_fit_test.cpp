/*
 * Checks FitBestFocus against synthetic focus curves built by MakeCurve. A parameterised table
 * pairs each curve design with a model and an expected verdict; when a peak is found, it also
 * checks the peak position, whether the stated uncertainty covers the actual error, the fit
 * quality and the peak contrast. Separate tests give the fit a notched plateau, shuffled input
 * with repeated and unreadable points, and too few points.
 */
#include "focus/best_focus_fit.h"

#include "tests/focus/synthetic_curves.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>

namespace korvane {
namespace {

using testing::CurveDesign;
using testing::CurveShape;
using testing::MakeCurve;

struct FitCase {
    std::string name;
    CurveDesign design;
    FocusCurveModel model;
    FitVerdict verdict;
    // Read only when the expected verdict is Found; refusal cases pass 0.
    double tolerance_counts; // of the peak, when found
};

// Lets gtest print a failing case by its name instead of dumping the struct's bytes.
std::ostream& operator<<(std::ostream& out, const FitCase& c) {
    return out << c.name;
}

class BestFocusFitTable : public ::testing::TestWithParam<FitCase> {};

TEST_P(BestFocusFitTable, FindsThePeakWithinToleranceOrRefuses) {
    const FitCase& c = GetParam();
    const auto curve = MakeCurve(c.design);
    const FocusFit fit = FitBestFocus(curve, c.model);
    // ASSERT rather than EXPECT, so a wrong verdict stops the case before any peak checks, which
    // would mean nothing for a refused fit; the message shows what the fit did report.
    ASSERT_EQ(fit.verdict, c.verdict) << FitVerdictText(fit.verdict) << " at "
                                      << fit.peak_position_counts << " quality " << fit.quality;
    if (fit.found()) {
        // For the asymmetric shape, the uncertainty bound below also admits the case's own 250
        // counts, since a symmetric model need not land on that curve's true peak.
        EXPECT_NEAR(fit.peak_position_counts, c.design.peak_counts, c.tolerance_counts);
        // The stated uncertainty covers the error it makes (three standard deviations, or a
        // tenth of the sampling step for a curve without noise).
        EXPECT_LE(std::abs(fit.peak_position_counts - c.design.peak_counts),
                  std::max(3.0 * fit.uncertainty_counts, 0.1 * c.design.step_counts) +
                      (c.design.shape == CurveShape::Asymmetric ? c.tolerance_counts : 0.0));
        EXPECT_GE(fit.quality, 0.8);
        // The fitted top must be within 15 % of the curve's height of baseline plus height, so a
        // fit that finds the right place but the wrong level still fails.
        EXPECT_NEAR(fit.peak_contrast, testing::curve_baseline + testing::curve_height,
                    0.15 * testing::curve_height);
    }
}

// Step, point count and width stay at CurveDesign's defaults; only shape, peak, noise and seed
// vary between cases.
CurveDesign Design(CurveShape shape, double peak_counts, double noise = 0.0, unsigned seed = 1) {
    CurveDesign design;
    design.shape = shape;
    design.peak_counts = peak_counts;
    design.noise = noise;
    design.seed = seed;
    return design;
}

// Nine points 1000 apart span 8000 counts, and at most two of them can fall inside the 1200-count
// top, which the table expects to be refused as TooFewPoints.
CurveDesign Coarse(CurveDesign design) {
    design.step_counts = 1000;
    design.points = 9;
    return design;
}

// The sampled range is 296000..304000; the top is 1200 counts wide.
INSTANTIATE_TEST_SUITE_P(
    Curves, BestFocusFitTable,
    ::testing::Values(FitCase{"Gaussian", Design(CurveShape::Gaussian, 300070),
                              FocusCurveModel::Gaussian, FitVerdict::Found, 5},
                      FitCase{"GaussianByLorentzian", Design(CurveShape::Gaussian, 300070),
                              FocusCurveModel::Lorentzian, FitVerdict::Found, 30},
                      FitCase{"Lorentzian", Design(CurveShape::Lorentzian, 299930),
                              FocusCurveModel::Gaussian, FitVerdict::Found, 30},
                      FitCase{"LorentzianByLorentzian", Design(CurveShape::Lorentzian, 299930),
                              FocusCurveModel::Lorentzian, FitVerdict::Found, 5},
                      FitCase{"Asymmetric", Design(CurveShape::Asymmetric, 300000),
                              FocusCurveModel::Gaussian, FitVerdict::Found, 250},
                      FitCase{"Noisy", Design(CurveShape::Gaussian, 300110, 0.03, 7),
                              FocusCurveModel::Gaussian, FitVerdict::Found, 60},
                      FitCase{"NoisyLorentzian", Design(CurveShape::Lorentzian, 299890, 0.03, 8),
                              FocusCurveModel::Gaussian, FitVerdict::Found, 60},
                      FitCase{"NearTheEdgeButWhole", Design(CurveShape::Gaussian, 297600),
                              FocusCurveModel::Gaussian, FitVerdict::Found, 5},
                      FitCase{"Flat", Design(CurveShape::Flat, 300000, 0.03, 3),
                              FocusCurveModel::Gaussian, FitVerdict::NoClearPeak, 0},
                      FitCase{"FlatWithoutNoise", Design(CurveShape::Flat, 300000),
                              FocusCurveModel::Gaussian, FitVerdict::NoClearPeak, 0},
                      FitCase{"PeakAtTheLowEdge", Design(CurveShape::Gaussian, 296100),
                              FocusCurveModel::Gaussian, FitVerdict::PeakAtEdge, 0},
                      FitCase{"PeakBeyondTheHighEdge",
                              Design(CurveShape::Gaussian, 304600, 0.02, 4),
                              FocusCurveModel::Gaussian, FitVerdict::PeakAtEdge, 0},
                      FitCase{"SampledTooCoarsely", Coarse(Design(CurveShape::Gaussian, 300000)),
                              FocusCurveModel::Gaussian, FitVerdict::TooFewPoints, 0},
                      FitCase{"DrownedInNoise", Design(CurveShape::Gaussian, 300000, 0.6, 5),
                              FocusCurveModel::Gaussian, FitVerdict::NoClearPeak, 0}),
    [](const ::testing::TestParamInfo<FitCase>& info) { return info.param.name; });

// A curve whose top is not a peak: a plateau with a notch in its middle.
TEST(BestFocusFit, RefusesATopOfTheWrongShape) {
    CurveDesign design = Design(CurveShape::Gaussian, 300000);
    // The widened curve makes a broad top; the notch below turns it into two shoulders instead of
    // one peak.
    design.width_counts = 4000;
    auto curve = MakeCurve(design);
    for (auto& point : curve) {
        if (std::abs(point.position_counts - 300000) <= 600) {
            // A triangular dip 40 deep at 300000 that falls to nothing 600 counts away; at 300300
            // it removes 40 × (1 − 0.5) = 20.
            point.contrast -= 40.0 * (1.0 - std::abs(point.position_counts - 300000) / 600.0);
        }
    }
    const FocusFit fit = FitBestFocus(curve);
    EXPECT_EQ(fit.verdict, FitVerdict::PoorFit) << fit.peak_position_counts;
}

// Measurements come in sweep order, repeated at one position, with garbage among them.
TEST(BestFocusFit, TakesPointsInAnyOrderRepeatedOrUnreadable) {
    auto curve = MakeCurve(Design(CurveShape::Gaussian, 300040));
    auto shuffled = curve;
    // A fixed seed keeps the shuffled order the same on every run.
    std::mt19937 random(11);
    std::shuffle(shuffled.begin(), shuffled.end(), random);
    // Each position again, half a unit higher and lower: the mean is the curve.
    for (const CurvePoint& p : curve) {
        // The +0.5 and −0.5 copies average back to the original contrast, so repeated positions
        // must be merged by their mean for the peak to match the in-order fit.
        shuffled.push_back({p.position_counts, p.contrast + 0.5});
        shuffled.push_back({p.position_counts, p.contrast - 0.5});
    }
    // A NaN contrast and an infinite position must both be dropped; points_used equal to the
    // in-order fit shows that neither counted.
    shuffled.push_back({300040, std::nan("")});
    shuffled.push_back({std::numeric_limits<double>::infinity(), 1e9});
    const FocusFit in_order = FitBestFocus(curve);
    const FocusFit fit = FitBestFocus(shuffled);
    ASSERT_TRUE(fit.found()) << FitVerdictText(fit.verdict);
    EXPECT_NEAR(fit.peak_position_counts, in_order.peak_position_counts, 1e-6);
    EXPECT_EQ(fit.points_used, in_order.points_used);
}

TEST(BestFocusFit, RefusesTooFewPoints) {
    // Three points with a clear top are still refused, and so is an empty curve.
    const std::vector<CurvePoint> curve{{1, 1}, {2, 5}, {3, 1}};
    EXPECT_EQ(FitBestFocus(curve).verdict, FitVerdict::TooFewPoints);
    EXPECT_EQ(FitBestFocus({}).verdict, FitVerdict::TooFewPoints);
}

} // namespace
} // namespace korvane
