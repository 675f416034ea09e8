/*
 * Fakes a camera for tests. Only a listed name can be selected, and start works only once a device
 * is selected. Stop, failure and delivery each call back the handler the program set.
 */
#include "platform/doubles/fake_capture_device.h"

#include <algorithm>

namespace korvane {

bool FakeCaptureDevice::selectDevice(const std::string& name) {
    if (std::find(names.begin(), names.end(), name) == names.end()) {
        return false;
    }
    selected = name;
    return true;
}

bool FakeCaptureDevice::start() {
    ++start_count;
    working = !selected.empty();
    return working;
}

void FakeCaptureDevice::stop() {
    ++stop_count;
    const bool was_working = working;
    working = false;
    // The stop handler runs only when a working device stops, so a second stop stays silent.
    if (was_working && stop_handler_) {
        stop_handler_();
    }
}

void FakeCaptureDevice::fail(const std::string& reason) {
    working = false;
    if (error_handler_) {
        error_handler_(reason);
    }
}

void FakeCaptureDevice::deliver(const FrameView& frame) {
    if (frame_handler_) {
        frame_handler_(frame);
    }
}

} // namespace korvane
