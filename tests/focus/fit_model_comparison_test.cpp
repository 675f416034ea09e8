#include "focus/best_focus_fit.h"

#include "tests/focus/synthetic_curves.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>

namespace korvane {
namespace {

using testing::CurveDesign;
using testing::CurveShape;

struct ModelScore {
    double rms_error_counts = 0.0;
    int refused = 0;
};

// Both models on the same noisy curves of every shape, the true peak anywhere within a
// sampling step of the sweep's middle.
ModelScore Score(FocusCurveModel model, double noise) {
    constexpr int curves_per_shape = 150;
    const CurveShape shapes[] = {CurveShape::Gaussian, CurveShape::Lorentzian,
                                 CurveShape::Asymmetric};
    double squares = 0.0;
    int found = 0;
    ModelScore score;
    for (const CurveShape shape : shapes) {
        std::mt19937 offsets(static_cast<unsigned>(shape) + 100);
        std::uniform_real_distribution<double> offset(-100.0, 100.0);
        for (int i = 0; i < curves_per_shape; ++i) {
            CurveDesign design;
            design.shape = shape;
            design.peak_counts = 300000 + offset(offsets);
            design.noise = noise;
            design.seed = static_cast<unsigned>(1000 * static_cast<int>(shape) + i);
            const FocusFit fit = FitBestFocus(testing::MakeCurve(design), model);
            if (!fit.found()) {
                ++score.refused;
                continue;
            }
            const double error = fit.peak_position_counts - design.peak_counts;
            squares += error * error;
            ++found;
        }
    }
    score.rms_error_counts = found > 0 ? std::sqrt(squares / found) : 1e300;
    return score;
}

// The default model is the one with the smaller error on noisy curves; should the other ever
// do better, this fails and the default must change.
TEST(FitModelComparison, TheDefaultModelHasTheSmallerErrorOnNoisyCurves) {
    const FocusCurveModel other = DefaultFocusCurveModel == FocusCurveModel::Gaussian
                                      ? FocusCurveModel::Lorentzian
                                      : FocusCurveModel::Gaussian;
    for (const double noise : {0.02, 0.05}) {
        const ModelScore chosen = Score(DefaultFocusCurveModel, noise);
        const ModelScore rival = Score(other, noise);
        std::printf("noise %.0f%%: default rms %.1f counts (%d refused), other rms %.1f counts "
                    "(%d refused)\n",
                    noise * 100, chosen.rms_error_counts, chosen.refused, rival.rms_error_counts,
                    rival.refused);
        EXPECT_LE(chosen.rms_error_counts, rival.rms_error_counts) << "noise " << noise;
        EXPECT_LE(chosen.refused, rival.refused + 5) << "noise " << noise;
    }
}

} // namespace
} // namespace korvane
