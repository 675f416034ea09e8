#pragma once

#include "platform/frame.h"

#include <cstdint>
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

    // The camera's gain, 0..100: the camera's own gain where it has one, else a contrast
    // stretch of the delivered picture.
    virtual void setContrast(int contrast) = 0;
    // Whether the gain reaches the camera itself rather than the picture.
    virtual bool hasHardwareGain() const = 0;
    virtual void clearEffects() = 0;

    virtual void setFrameHandler(std::function<void(const FrameView&)> handler) = 0;
    virtual void setStopHandler(std::function<void()> handler) = 0;
    // The camera failed (unplugged, a stream error); it delivers nothing until started again.
    virtual void setErrorHandler(std::function<void(const std::string& reason)> handler) = 0;
    // Frames replaced by a newer one, or beyond the frame rate, since the program started.
    virtual std::uint64_t droppedFrames() const = 0;
};

} // namespace korvane
