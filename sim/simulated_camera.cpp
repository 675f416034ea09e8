#include "sim/simulated_camera.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace korvane {

namespace {
constexpr int frame_width_px = 1600;
constexpr int frame_height_px = 1200;
constexpr int bytes_per_pixel = 3;
} // namespace

SimulatedCamera::SimulatedCamera(std::function<int()> actuator_position, SimulatedLens lens)
    : actuator_position_(std::move(actuator_position)), lens_(lens),
      target_(frame_width_px, frame_height_px),
      frame_(static_cast<std::size_t>(frame_width_px) * frame_height_px * bytes_per_pixel) {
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
    if (!selected_ || !plugged_in_ || frames_per_second_ <= 0) {
        return false;
    }
    frame_timer_.start(static_cast<int>(std::lround(1000.0 / frames_per_second_)));
    return true;
}

void SimulatedCamera::stop() {
    if (!frame_timer_.isActive()) {
        return;
    }
    frame_timer_.stop();
    if (stop_handler_) {
        stop_handler_();
    }
}

bool SimulatedCamera::isWorking() const {
    return frame_timer_.isActive();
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
    frame_timer_.stop();
    if (error_handler_) {
        error_handler_("the camera was unplugged");
    }
}

void SimulatedCamera::plugIn() {
    plugged_in_ = true;
}

void SimulatedCamera::deliverFrame() {
    target_.render(blurRadiusAt(actuator_position_()), frame_.data());
    if (!contrast_.isNeutral()) {
        contrast_.apply(frame_.data(), static_cast<long>(frame_.size()));
    }
    if (frame_handler_) {
        frame_handler_(FrameView{frame_.data(), frame_width_px, frame_height_px,
                                 frame_width_px * bytes_per_pixel});
    }
}

int SimulatedCamera::blurRadiusAt(int actuator_position) const {
    const double distance =
        std::abs(static_cast<double>(actuator_position) - lens_.best_focus_position);
    const long radius = std::lround(distance / lens_.counts_per_blur_pixel);
    return static_cast<int>(std::min<long>(radius, lens_.max_blur_radius));
}

} // namespace korvane
