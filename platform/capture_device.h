#pragma once

#include "platform/frame.h"

#include <functional>
#include <string>
#include <vector>

namespace korvane {

// The camera as the program sees it. Frames arrive on the window thread, one at a time,
// 1600 x 1200 blue-green-red, already turned by 180 degrees.
class CaptureDevice {
  public:
    virtual ~CaptureDevice() = default;

    virtual std::vector<std::string> deviceNames() const = 0;
    // Selects the device of that name for the next start; false when there is none.
    virtual bool selectDevice(const std::string& name) = 0;
    virtual void setFormat(const std::string& format_name) = 0;
    virtual void setFrameRate(double frames_per_second) = 0;

    virtual bool start() = 0;
    virtual void stop() = 0;
    virtual bool isWorking() const = 0;

    // The camera's contrast adjustment, 0..100.
    virtual void setContrast(int contrast) = 0;
    virtual void clearEffects() = 0;

    virtual void setFrameHandler(std::function<void(const FrameView&)> handler) = 0;
    virtual void setStopHandler(std::function<void()> handler) = 0;
};

} // namespace korvane
