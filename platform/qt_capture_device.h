#pragma once

#include "platform/capture_device.h"
#include "platform/contrast_lut.h"
#include "platform/frame_conversion.h"
#include "platform/latest_frame_delivery.h"

#include <QCamera>
#include <QImage>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QObject>
#include <QVideoSink>

#include <memory>

namespace korvane {

// Cameras through Qt Multimedia (UVC cameras). The newest frame is mapped and converted from
// the camera's own pixel format in one pass into a kept 1600 x 1200 blue-green-red frame,
// turned by 180 degrees; frames that arrive meanwhile or beyond the frame rate are dropped.
class QtCaptureDevice : public QObject, public CaptureDevice {
  public:
    QtCaptureDevice();
    ~QtCaptureDevice() override;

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
    bool hasHardwareGain() const override;
    std::uint64_t droppedFrames() const override { return delivery_.dropped(); }
    // Where the camera's frames enter; a test feeds frames of its own here.
    QVideoSink& videoSink() { return sink_; }

  private:
    void handleFrame(QVideoFrame& frame, std::chrono::steady_clock::time_point received);
    // Converts a mapped frame; false with the reason logged when it cannot be.
    bool convertMapped(const QVideoFrame& frame);
    bool convertImage(const QVideoFrame& frame);
    void reportError(const std::string& text);
    // Stops and drops the camera without telling the stop handler.
    void releaseCamera();

    std::unique_ptr<QCamera> camera_;
    QMediaCaptureSession session_;
    QVideoSink sink_;
    QMediaDevices media_devices_;
    std::string selected_name_;
    std::string format_name_;
    int camera_generation_ = 0; // counts released cameras, to ignore their late errors
    double frames_per_second_ = 7.0;
    int contrast_value_ = 0;
    ContrastLut contrast_;
    FrameConverter converter_;
    ConversionError last_error_ = ConversionError::None;
    QImage fallback_; // frames of formats without a direct conversion, reused
    LatestFrameDelivery<QVideoFrame> delivery_;
    std::function<void(const FrameView&)> frame_handler_;
    std::function<void()> stop_handler_;
    std::function<void(const std::string&)> error_handler_;
};

} // namespace korvane
