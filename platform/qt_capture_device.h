#pragma once

#include "platform/capture_device.h"
#include "platform/contrast_lut.h"

#include <QCamera>
#include <QImage>
#include <QMediaCaptureSession>
#include <QObject>
#include <QVideoSink>

#include <memory>

namespace korvane {

// Cameras through Qt Multimedia. Each frame is turned by 180 degrees, brought to
// 1600 x 1200 and converted to blue-green-red rows before the frame handler sees it.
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

  private:
    void handleFrame(const QVideoFrame& frame);
    // Stops and drops the camera without telling the stop handler.
    void releaseCamera();

    std::unique_ptr<QCamera> camera_;
    QMediaCaptureSession session_;
    QVideoSink sink_;
    std::string selected_name_;
    std::string format_name_;
    int camera_generation_ = 0; // counts released cameras, to ignore their late errors
    double frames_per_second_ = 7.0;
    ContrastLut contrast_;
    QImage converted_; // reused between frames
    bool delivering_ = false;
    std::function<void(const FrameView&)> frame_handler_;
    std::function<void()> stop_handler_;
};

} // namespace korvane
