#pragma once

#include "platform/capture_device.h"

#include <string>
#include <vector>

namespace korvane {

// A capture device for tests: a list of names, and frames delivered by the test.
class FakeCaptureDevice : public CaptureDevice {
  public:
    std::vector<std::string> names;
    std::string selected;
    std::string format;
    double frames_per_second = 0.0;
    bool working = false;
    int start_count = 0;
    int stop_count = 0;
    int contrast = -1;
    int effects_cleared = 0;
    bool hardware_gain = true;
    std::uint64_t dropped = 0;

    std::vector<std::string> deviceNames() const override { return names; }
    bool selectDevice(const std::string& name) override;
    void setFormat(const std::string& format_name) override { format = format_name; }
    void setFrameRate(double rate) override { frames_per_second = rate; }
    bool start() override;
    void stop() override;
    bool isWorking() const override { return working; }
    void setContrast(int value) override { contrast = value; }
    bool hasHardwareGain() const override { return hardware_gain; }
    void clearEffects() override { ++effects_cleared; }
    void setFrameHandler(std::function<void(const FrameView&)> handler) override {
        frame_handler_ = std::move(handler);
    }
    void setStopHandler(std::function<void()> handler) override {
        stop_handler_ = std::move(handler);
    }
    void setErrorHandler(std::function<void(const std::string&)> handler) override {
        error_handler_ = std::move(handler);
    }
    std::uint64_t droppedFrames() const override { return dropped; }

    // Hands a frame to the program as the camera would.
    void deliver(const FrameView& frame);
    // Fails as an unplugged camera does: not working, and the error reported.
    void fail(const std::string& reason);

  private:
    std::function<void(const FrameView&)> frame_handler_;
    std::function<void()> stop_handler_;
    std::function<void(const std::string&)> error_handler_;
};

} // namespace korvane
