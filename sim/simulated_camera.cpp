/*
 * Renders simulated camera frames from the actuator position. Each frame reads the position
 * through the supplied callback, blurs the selected chart by separate horizontal and vertical
 * amounts derived from the lens's best focus, astigmatism and blur limits, then adds grey noise
 * and applies the contrast before handing the frame handler a view of the one reused buffer. With
 * FramePacing::OwnTimer, start runs a timer that calls deliverFrame at the set rate. Unplugging
 * stops frames and reports an error; frames resume only after plugIn and another start.
 */
#include "sim/simulated_camera.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace korvane {

namespace {
constexpr int frame_width_px = 1600;
constexpr int frame_height_px = 1200;
constexpr int bytes_per_pixel = 3;
} // namespace

// The frame buffer is allocated once, 1600 × 1200 × 3 = 5,760,000 bytes, and overwritten by every
// frame; the noise table is built from the lens's initial noise level.
SimulatedCamera::SimulatedCamera(std::function<int()> actuator_position, SimulatedLens lens,
                                 FramePacing pacing)
    : actuator_position_(std::move(actuator_position)), lens_(lens),
      target_(frame_width_px, frame_height_px), pacing_(pacing),
      frame_(static_cast<std::size_t>(frame_width_px) * frame_height_px * bytes_per_pixel) {
    setNoiseLevels(lens_.noise_levels);
    connect(&frame_timer_, &QTimer::timeout, this, [this] { deliverFrame(); });
}

std::vector<std::string> SimulatedCamera::deviceNames() const {
    return {camera_name};
}

bool SimulatedCamera::selectDevice(const std::string& name) {
    selected_ = name == camera_name;
    return selected_;
}

void SimulatedCamera::setFormat(const std::string& format_name) {
    format_name_ = format_name;
}

void SimulatedCamera::setFrameRate(double frames_per_second) {
    frames_per_second_ = frames_per_second;
}

bool SimulatedCamera::start() {
    // Starting needs the simulated device selected, the camera plugged in and a positive rate; at
    // 30 frames a second the timer interval is lround(33.3) = 33 ms.
    if (!selected_ || !plugged_in_ || frames_per_second_ <= 0) {
        return false;
    }
    running_ = true;
    if (pacing_ == FramePacing::OwnTimer) {
        frame_timer_.start(static_cast<int>(std::lround(1000.0 / frames_per_second_)));
    }
    return true;
}

void SimulatedCamera::stop() {
    // The stop handler runs only on a running-to-stopped change, so repeated stops are silent.
    if (!running_) {
        return;
    }
    running_ = false;
    frame_timer_.stop();
    if (stop_handler_) {
        stop_handler_();
    }
}

bool SimulatedCamera::isWorking() const {
    return running_;
}

void SimulatedCamera::setContrast(int contrast) {
    contrast_.setContrast(contrast);
}

// The simulated camera has no picture effects to undo; its contrast is a setting of its own
// and stays as it is.
void SimulatedCamera::clearEffects() {}

void SimulatedCamera::setFrameHandler(std::function<void(const FrameView&)> handler) {
    frame_handler_ = std::move(handler);
}

void SimulatedCamera::setStopHandler(std::function<void()> handler) {
    stop_handler_ = std::move(handler);
}

void SimulatedCamera::setErrorHandler(std::function<void(const std::string&)> handler) {
    error_handler_ = std::move(handler);
}

void SimulatedCamera::unplug() {
    plugged_in_ = false;
    // Unplugging clears running_ directly, so the stop handler does not run; the error handler
    // reports it instead.
    running_ = false;
    frame_timer_.stop();
    if (error_handler_) {
        error_handler_("the camera was unplugged");
    }
}

void SimulatedCamera::plugIn() {
    plugged_in_ = true;
}

void SimulatedCamera::deliverFrame() {
    // Taken the moment the carriage's position is read: no exposure, no transfer.
    const auto received = std::chrono::steady_clock::now();
    // The position is read once, so both axes and the whole frame describe the same instant.
    const int position = actuator_position_();
    if (chart_ == SimulatedChart::SlantedEdges) {
        slanted_edges_->render(horizontalBlurSigmaAt(position), verticalBlurSigmaAt(position),
                               frame_.data());
    } else {
        target_.render(horizontalBlurRadiusAt(position), verticalBlurRadiusAt(position),
                       frame_.data());
    }
    // An empty table means a noise level of zero.
    if (!noise_by_sum_.empty()) {
        addNoise();
    }
    if (!contrast_.isNeutral()) {
        contrast_.apply(frame_.data(), static_cast<long>(frame_.size()));
    }
    if (frame_handler_) {
        // The view points into frame_, which the next frame overwrites; its row stride is 1600 × 3
        // = 4800 bytes.
        frame_handler_(FrameView{frame_.data(), frame_width_px, frame_height_px,
                                 frame_width_px * bytes_per_pixel, received});
    }
}

int SimulatedCamera::horizontalBestFocus() const {
    // Integer halving: astigmatism 101 puts the horizontal best focus 50 below and the vertical 50
    // above the lens's best focus, 100 apart.
    return lens_.best_focus_position - lens_.astigmatism_counts / 2;
}

int SimulatedCamera::verticalBestFocus() const {
    return lens_.best_focus_position + lens_.astigmatism_counts / 2;
}

int SimulatedCamera::blurRadiusAt(int actuator_position) const {
    // Ignores astigmatism: measured from the lens's own best focus.
    return blurRadiusAround(actuator_position, lens_.best_focus_position);
}

int SimulatedCamera::horizontalBlurRadiusAt(int actuator_position) const {
    return blurRadiusAround(actuator_position, horizontalBestFocus());
}

int SimulatedCamera::verticalBlurRadiusAt(int actuator_position) const {
    return blurRadiusAround(actuator_position, verticalBestFocus());
}

double SimulatedCamera::horizontalBlurSigmaAt(int actuator_position) const {
    return blurSigmaAround(actuator_position, horizontalBestFocus());
}

double SimulatedCamera::verticalBlurSigmaAt(int actuator_position) const {
    return blurSigmaAround(actuator_position, verticalBestFocus());
}

void SimulatedCamera::setChart(SimulatedChart chart) {
    // The slanted-edge renderer is built on first use and kept after switching back to the
    // contrast chart.
    if (chart == SimulatedChart::SlantedEdges && !slanted_edges_) {
        slanted_edges_.emplace(frame_width_px, frame_height_px);
    }
    chart_ = chart;
}

void SimulatedCamera::setNoiseLevels(double levels) {
    // Negative levels count as zero, which leaves the table empty.
    lens_.noise_levels = std::max(levels, 0.0);
    noise_by_sum_.clear();
    if (lens_.noise_levels <= 0.0) {
        return;
    }
    // Four bytes sum to 0..1020 around 510 with a standard deviation of 147.8.
    constexpr int sums = 4 * 255 + 1;
    constexpr double sum_sigma = 147.8;
    noise_by_sum_.resize(sums);
    for (int sum = 0; sum < sums; ++sum) {
        // Example with level 2: sum 510 gives 0, sum 1020 gives lround(510 × 2 / 147.8) = 7, and
        // sum 0 gives −7; the bell-shaped sum makes the offsets spread with a standard deviation
        // near the level.
        noise_by_sum_[static_cast<std::size_t>(sum)] =
            static_cast<std::int16_t>(std::lround((sum - 510) * lens_.noise_levels / sum_sigma));
    }
}

// The same grey noise on all three channels of a pixel, as the test target is grey.
void SimulatedCamera::addNoise() {
    const std::size_t pixels = frame_.size() / bytes_per_pixel;
    std::uint8_t* p = frame_.data();
    for (std::size_t i = 0; i < pixels; ++i, p += bytes_per_pixel) {
        // xorshift32: cheap, and every frame differs.
        noise_state_ ^= noise_state_ << 13;
        noise_state_ ^= noise_state_ >> 17;
        noise_state_ ^= noise_state_ << 5;
        const std::uint32_t r = noise_state_;
        const int sum =
            static_cast<int>((r & 0xFF) + ((r >> 8) & 0xFF) + ((r >> 16) & 0xFF) + (r >> 24));
        // Only the first channel is read, since the rendered target is grey; the result is clamped
        // to a byte.
        const int level = std::clamp(p[0] + noise_by_sum_[static_cast<std::size_t>(sum)], 0, 255);
        p[0] = p[1] = p[2] = static_cast<std::uint8_t>(level);
    }
}

double SimulatedCamera::exactBlurRadiusAround(int actuator_position,
                                              int best_focus_position) const {
    // Worked example, assuming 1000 counts per blur pixel: a position 5000 counts from best focus
    // gives 5 px of defocus.
    const double defocus_px =
        std::abs(static_cast<double>(actuator_position) - best_focus_position) /
        lens_.counts_per_blur_pixel;
    // hypot keeps best_focus_blur_px as the floor at best focus and tends to the defocus far from
    // it: hypot(1.0, 5) = 5.10, then capped at max_blur_radius.
    return std::min(std::hypot(lens_.best_focus_blur_px, defocus_px),
                    static_cast<double>(lens_.max_blur_radius));
}

int SimulatedCamera::blurRadiusAround(int actuator_position, int best_focus_position) const {
    // Whole pixels only: a box blur between whole radii would lose and regain the chart's
    // finest bars as the box's width passes their period.
    return static_cast<int>(
        std::lround(exactBlurRadiusAround(actuator_position, best_focus_position)));
}

double SimulatedCamera::blurSigmaAround(int actuator_position, int best_focus_position) const {
    // A box 2r + 1 pixels wide has a variance of r (r + 1) / 3.
    const double radius = exactBlurRadiusAround(actuator_position, best_focus_position);
    // A radius of 5.10 gives sqrt(5.10 × 6.10 / 3) ≈ 3.22; a radius of 1 gives about 0.82.
    return std::sqrt(radius * (radius + 1.0) / 3.0);
}

} // namespace korvane
