/*
 * Presents several camera backends as one. Device names are concatenated in backend order, and
 * selectDevice keeps the first backend that accepts the name. Start, stop, isWorking,
 * hasHardwareGain, format and rate then go to that backend. Format and rate are also stored, so a
 * backend selected later receives the last values. Contrast, effects and handlers go to every
 * backend.
 */
#include "platform/capture_device_set.h"

#include <utility>

namespace korvane {

CaptureDeviceSet::CaptureDeviceSet(std::vector<CaptureDevice*> backends)
    : backends_(std::move(backends)) {}

std::vector<std::string> CaptureDeviceSet::deviceNames() const {
    std::vector<std::string> names;
    for (const CaptureDevice* backend : backends_) {
        const std::vector<std::string> own = backend->deviceNames();
        names.insert(names.end(), own.begin(), own.end());
    }
    return names;
}

bool CaptureDeviceSet::selectDevice(const std::string& name) {
    // Each backend is asked by name rather than listed again: listing industrial cameras
    // waits for their network's answers.
    for (CaptureDevice* backend : backends_) {
        if (backend->selectDevice(name)) {
            // The previous backend is stopped only if it differs and is running; a camera from the
            // same backend is left for that backend to handle.
            if (selected_ != nullptr && selected_ != backend && selected_->isWorking()) {
                selected_->stop();
            }
            selected_ = backend;
            // Replays the stored settings, which may predate any selection; before any set they
            // are an empty name and 0.0.
            selected_->setFormat(format_name_);
            selected_->setFrameRate(frames_per_second_);
            return true;
        }
    }
    return false;
}

void CaptureDeviceSet::setFormat(const std::string& format_name) {
    format_name_ = format_name;
    if (selected_ != nullptr) {
        selected_->setFormat(format_name);
    }
}

void CaptureDeviceSet::setFrameRate(double frames_per_second) {
    frames_per_second_ = frames_per_second;
    if (selected_ != nullptr) {
        selected_->setFrameRate(frames_per_second);
    }
}

bool CaptureDeviceSet::start() {
    // With nothing selected, start returns false rather than trying any backend.
    return selected_ != nullptr && selected_->start();
}

void CaptureDeviceSet::stop() {
    if (selected_ != nullptr) {
        selected_->stop();
    }
}

bool CaptureDeviceSet::isWorking() const {
    return selected_ != nullptr && selected_->isWorking();
}

void CaptureDeviceSet::setContrast(int contrast) {
    // Every backend gets the gain, so one selected later already has it.
    for (CaptureDevice* backend : backends_) {
        backend->setContrast(contrast);
    }
}

bool CaptureDeviceSet::hasHardwareGain() const {
    return selected_ != nullptr && selected_->hasHardwareGain();
}

void CaptureDeviceSet::clearEffects() {
    for (CaptureDevice* backend : backends_) {
        backend->clearEffects();
    }
}

void CaptureDeviceSet::setFrameHandler(std::function<void(const FrameView&)> handler) {
    for (CaptureDevice* backend : backends_) {
        // Every backend shares the callback, so frames from whichever is selected reach it.
        backend->setFrameHandler(handler);
    }
}

void CaptureDeviceSet::setStopHandler(std::function<void()> handler) {
    for (CaptureDevice* backend : backends_) {
        backend->setStopHandler(handler);
    }
}

void CaptureDeviceSet::setErrorHandler(std::function<void(const std::string&)> handler) {
    for (CaptureDevice* backend : backends_) {
        backend->setErrorHandler(handler);
    }
}

std::uint64_t CaptureDeviceSet::droppedFrames() const {
    std::uint64_t dropped = 0;
    for (const CaptureDevice* backend : backends_) {
        // Summed over all backends, so drops by a previously selected backend still count.
        dropped += backend->droppedFrames();
    }
    return dropped;
}

} // namespace korvane
