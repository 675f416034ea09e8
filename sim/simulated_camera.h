#pragma once

#include "platform/capture_device.h"
#include "platform/contrast_lut.h"
#include "sim/slanted_edge_chart.h"
#include "sim/test_target.h"

#include <QObject>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace korvane {

// Where the simulated lens is sharp, and how fast it blurs away from there.
struct SimulatedLens {
    int best_focus_position = 237710;   // physical actuator counts from the end stop
    double counts_per_blur_pixel = 150; // one pixel more blur radius per this many counts
    int max_blur_radius = 40;           // pixels
    // Astigmatism: lines along the rows (the horizontal contrast) are sharpest this many counts
    // below the best focus position, lines down the columns as far above it. 0: none.
    int astigmatism_counts = 0;
    // Sensor noise, the standard deviation in grey levels added to every pixel. 0: none.
    double noise_levels = 0.0;
    // The blur a real lens keeps at its best focus (aberrations, diffraction), pixels. With it
    // the radius is sqrt(b^2 + (distance / counts_per_blur_pixel)^2) rounded, so the contrast
    // has a flat top some hundreds of counts wide, as a real lens's is rounded, rather than a
    // spike one blur step wide; 0: none, perfectly sharp at focus.
    double best_focus_blur_px = 0.0;
};

// The reticle in the collimator: the contrast chart the focus measure is made for, or the
// slanted-edge chart for measuring the lens's MTF.
enum class SimulatedChart { Contrast, SlantedEdges };

// Who times the simulated camera's pictures: its own timer at the frame rate, as a camera
// does, or the caller alone through deliverFrame() (tests that run faster than real time and
// must not have pictures rendered that nobody asked for).
enum class FramePacing { OwnTimer, ByCaller };

// A capture device with one camera, "UI-1640SE-C (simulated)", that looks through the
// simulated lens at the test target. Its blur follows the simulated actuator's position.
class SimulatedCamera : public QObject, public CaptureDevice {
  public:
    static constexpr const char* camera_name = "UI-1640SE-C (simulated)";

    SimulatedCamera(std::function<int()> actuator_position, SimulatedLens lens = {},
                    FramePacing pacing = FramePacing::OwnTimer);

    std::vector<std::string> deviceNames() const override;
    bool selectDevice(const std::string& name) override;
    void setFormat(const std::string& format_name) override;
    void setFrameRate(double frames_per_second) override;
    bool start() override;
    void stop() override;
    bool isWorking() const override;
    void setContrast(int contrast) override;
    void clearEffects() override;
    void setFrameHandler(std::function<void(const FrameView&)> handler) override;
    void setStopHandler(std::function<void()> handler) override;
    void setErrorHandler(std::function<void(const std::string&)> handler) override;
    // The simulated camera stretches its picture's contrast; it models no sensor gain.
    bool hasHardwareGain() const override { return false; }
    std::uint64_t droppedFrames() const override { return 0; }

    // Renders the picture for the current actuator position and hands it to the frame
    // handler, as the frame timer does; tests call it directly.
    void deliverFrame();
    // Pulls the camera's cable: frames stop and the error is reported; it cannot be started
    // until it is plugged in again.
    void unplug();
    void plugIn();
    // The blur radius in pixels at an actuator position (without astigmatism), and along the
    // rows and down the columns.
    int blurRadiusAt(int actuator_position) const;
    int horizontalBlurRadiusAt(int actuator_position) const;
    int verticalBlurRadiusAt(int actuator_position) const;
    // The slanted-edge chart's Gaussian spot at an actuator position, its standard deviation
    // along the rows and down the columns: a box blur's of the same (unrounded) radius, so both
    // charts blur alike through focus.
    double horizontalBlurSigmaAt(int actuator_position) const;
    double verticalBlurSigmaAt(int actuator_position) const;
    // Puts the other reticle in; the slanted-edge chart is drawn when first chosen.
    void setChart(SimulatedChart chart);
    SimulatedChart chart() const { return chart_; }
    const SimulatedLens& lens() const { return lens_; }
    // The lens's focus ring turned: it is sharp at another position.
    void setBestFocusPosition(int actuator_position) {
        lens_.best_focus_position = actuator_position;
    }
    void setAstigmatismCounts(int counts) { lens_.astigmatism_counts = counts; }
    void setNoiseLevels(double levels);
    const std::string& formatName() const { return format_name_; }

  private:
    // Where lines along the rows and down the columns are sharpest.
    int horizontalBestFocus() const;
    int verticalBestFocus() const;
    double exactBlurRadiusAround(int actuator_position, int best_focus_position) const;
    int blurRadiusAround(int actuator_position, int best_focus_position) const;
    double blurSigmaAround(int actuator_position, int best_focus_position) const;
    void addNoise();

    std::function<int()> actuator_position_;
    SimulatedLens lens_;
    TestTarget target_;
    SimulatedChart chart_ = SimulatedChart::Contrast;
    std::optional<SlantedEdgeChart> slanted_edges_;
    ContrastLut contrast_;
    QTimer frame_timer_;
    FramePacing pacing_;
    bool running_ = false;
    std::string format_name_;
    double frames_per_second_ = 7.0;
    bool selected_ = false;
    bool plugged_in_ = true;
    std::vector<std::uint8_t> frame_; // reused for every frame
    // Noise offsets indexed by the sum of four random bytes, which is nearly normal.
    std::vector<std::int16_t> noise_by_sum_;
    std::uint32_t noise_state_ = 2463534242U;
    std::function<void(const FrameView&)> frame_handler_;
    std::function<void()> stop_handler_;
    std::function<void(const std::string&)> error_handler_;
};

} // namespace korvane
