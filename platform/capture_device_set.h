#pragma once

#include "platform/capture_device.h"

#include <functional>
#include <string>
#include <vector>

namespace korvane {

// Several camera backends as one device: their cameras are listed together, in the order of
// the backends, so that choosing a camera by name works across them; every other call goes to
// the backend of the camera selected last.
class CaptureDeviceSet : public CaptureDevice {
  public:
    explicit CaptureDeviceSet(std::vector<CaptureDevice*> backends);

    std::vector<std::string> deviceNames() const override;
    bool selectDevice(const std::string& name) override;
    void setFormat(const std::string& format_name) override;
    void setFrameRate(double frames_per_second) override;
    bool start() override;
    void stop() override;
    bool isWorking() const override;
    void setContrast(int contrast) override;
    bool hasHardwareGain() const override;
    void clearEffects() override;
    void setFrameHandler(std::function<void(const FrameView&)> handler) override;
    void setStopHandler(std::function<void()> handler) override;
    void setErrorHandler(std::function<void(const std::string&)> handler) override;
    std::uint64_t droppedFrames() const override;

  private:
    std::vector<CaptureDevice*> backends_;
    CaptureDevice* selected_ = nullptr;
    std::string format_name_;
    double frames_per_second_ = 0.0;
};

} // namespace korvane
