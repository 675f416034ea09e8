#include "platform/qt_capture_device.h"

#include <QCameraDevice>
#include <QCameraFormat>
#include <QMediaDevices>
#include <QVideoFrame>
#include <QVideoFrameFormat>
#include <QtGlobal>

#include <algorithm>
#include <exception>
#include <optional>
#include <utility>

namespace korvane {

namespace {

constexpr int kFrameWidth = 1600;
constexpr int kFrameHeight = 1200;
constexpr int kBytesPerPixel = 3;

std::optional<QCameraDevice> findDevice(const std::string& description) {
    for (const QCameraDevice& device : QMediaDevices::videoInputs()) {
        if (device.description().toStdString() == description) {
            return device;
        }
    }
    return std::nullopt;
}

// The stored format names are the four-character codes cameras advertise.
std::optional<QVideoFrameFormat::PixelFormat> pixelFormatNamed(const std::string& name) {
    if (name == "MJPG") {
        return QVideoFrameFormat::Format_Jpeg;
    }
    if (name == "YUY2" || name == "YUYV") {
        return QVideoFrameFormat::Format_YUYV;
    }
    if (name == "UYVY") {
        return QVideoFrameFormat::Format_UYVY;
    }
    if (name == "NV12") {
        return QVideoFrameFormat::Format_NV12;
    }
    if (name == "I420") {
        return QVideoFrameFormat::Format_YUV420P;
    }
    return std::nullopt;
}

long pixelCount(const QCameraFormat& format) {
    return static_cast<long>(format.resolution().width()) * format.resolution().height();
}

// 1600 x 1200 when the camera has it, else its largest picture; among formats of that size
// the one of the asked pixel format and then the one that can run at the asked frame rate.
QCameraFormat chooseFormat(const QList<QCameraFormat>& formats, const std::string& format_name,
                           double frames_per_second) {
    const QSize wanted(kFrameWidth, kFrameHeight);
    const bool has_wanted = std::any_of(formats.begin(), formats.end(), [&](const auto& format) {
        return format.resolution() == wanted;
    });
    long largest_pixels = 0;
    for (const QCameraFormat& format : formats) {
        largest_pixels = std::max(largest_pixels, pixelCount(format));
    }
    const std::optional<QVideoFrameFormat::PixelFormat> pixel_format =
        pixelFormatNamed(format_name);

    QCameraFormat best;
    int best_score = -1;
    for (const QCameraFormat& format : formats) {
        const bool right_size =
            has_wanted ? format.resolution() == wanted : pixelCount(format) == largest_pixels;
        if (!right_size) {
            continue;
        }
        const bool right_pixels = pixel_format && format.pixelFormat() == *pixel_format;
        const bool right_rate = format.minFrameRate() <= frames_per_second &&
                                frames_per_second <= format.maxFrameRate();
        const int score = (right_pixels ? 2 : 0) + (right_rate ? 1 : 0);
        if (score > best_score) {
            best = format;
            best_score = score;
        }
    }
    return best;
}

void reportHandlerFailure(const char* what, const char* detail) {
    qCritical("Camera %s handler failed: %s", what, detail);
}

} // namespace

QtCaptureDevice::QtCaptureDevice() {
    session_.setVideoSink(&sink_);
    // The sink belongs to this thread, so frames from a camera thread are queued to it.
    connect(&sink_, &QVideoSink::videoFrameChanged, this, &QtCaptureDevice::handleFrame);
}

QtCaptureDevice::~QtCaptureDevice() {
    disconnect(&sink_, nullptr, this, nullptr);
    releaseCamera();
    session_.setVideoSink(nullptr);
}

std::vector<std::string> QtCaptureDevice::deviceNames() const {
    std::vector<std::string> names;
    for (const QCameraDevice& device : QMediaDevices::videoInputs()) {
        names.push_back(device.description().toStdString());
    }
    return names;
}

bool QtCaptureDevice::selectDevice(const std::string& name) {
    if (!findDevice(name)) {
        return false;
    }
    selected_name_ = name;
    return true;
}

void QtCaptureDevice::setFormat(const std::string& format_name) {
    format_name_ = format_name;
}

void QtCaptureDevice::setFrameRate(double frames_per_second) {
    frames_per_second_ = frames_per_second;
}

bool QtCaptureDevice::start() {
    releaseCamera();
    if (selected_name_.empty()) {
        return false;
    }
    const std::optional<QCameraDevice> device = findDevice(selected_name_);
    if (!device) {
        return false;
    }
    camera_ = std::make_unique<QCamera>(*device);
    const QList<QCameraFormat> formats = device->videoFormats();
    if (!formats.isEmpty()) {
        camera_->setCameraFormat(chooseFormat(formats, format_name_, frames_per_second_));
    }
    // Queued, so that the camera is never stopped and deleted inside its own signal.
    const int generation = camera_generation_;
    connect(
        camera_.get(), &QCamera::errorOccurred, this,
        [this, generation](QCamera::Error error, const QString& text) {
            if (error == QCamera::NoError || generation != camera_generation_) {
                return;
            }
            qWarning("Camera stopped: %s", qPrintable(text));
            stop();
        },
        Qt::QueuedConnection);
    session_.setCamera(camera_.get());
    camera_->start();
    if (camera_->error() != QCamera::NoError) {
        qWarning("Camera did not start: %s", qPrintable(camera_->errorString()));
        releaseCamera();
        return false;
    }
    return true;
}

void QtCaptureDevice::stop() {
    releaseCamera();
    if (!stop_handler_) {
        return;
    }
    try {
        stop_handler_();
    } catch (const std::exception& e) {
        reportHandlerFailure("stop", e.what());
    } catch (...) {
        reportHandlerFailure("stop", "unknown exception");
    }
}

bool QtCaptureDevice::isWorking() const {
    return camera_ && camera_->isActive();
}

void QtCaptureDevice::setContrast(int contrast) {
    contrast_.setContrast(contrast);
}

// The picture is shown as the camera gives it apart from contrast; there are no other effects
// to undo.
void QtCaptureDevice::clearEffects() {}

void QtCaptureDevice::setFrameHandler(std::function<void(const FrameView&)> handler) {
    frame_handler_ = std::move(handler);
}

void QtCaptureDevice::setStopHandler(std::function<void()> handler) {
    stop_handler_ = std::move(handler);
}

void QtCaptureDevice::releaseCamera() {
    if (!camera_) {
        return;
    }
    // Errors still queued for this camera are then recognised as stale.
    ++camera_generation_;
    camera_->stop();
    session_.setCamera(nullptr);
    camera_.reset();
}

void QtCaptureDevice::handleFrame(const QVideoFrame& frame) {
    // A handler that runs a nested event loop (a message box) must not be re-entered.
    if (delivering_ || !frame_handler_ || !frame.isValid()) {
        return;
    }
    QImage image = frame.toImage();
    if (image.isNull()) {
        return;
    }
    if (image.format() != QImage::Format_RGB888) {
        image.convertTo(QImage::Format_RGB888);
    }
    const QSize size(kFrameWidth, kFrameHeight);
    if (image.size() != size) {
        image = image.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    }
    if (converted_.size() != size || converted_.format() != QImage::Format_BGR888) {
        converted_ = QImage(size, QImage::Format_BGR888);
    }
    // A red-green-blue row read backwards is the row turned end for end in blue-green-red
    // order; reading the rows bottom up completes the half turn.
    const int row_bytes = kFrameWidth * kBytesPerPixel;
    for (int y = 0; y < kFrameHeight; ++y) {
        const uchar* source = image.constScanLine(kFrameHeight - 1 - y);
        std::reverse_copy(source, source + row_bytes, converted_.scanLine(y));
    }
    if (!contrast_.isNeutral()) {
        contrast_.apply(converted_.bits(), static_cast<long>(converted_.sizeInBytes()));
    }

    const FrameView view{converted_.constBits(), kFrameWidth, kFrameHeight,
                         static_cast<int>(converted_.bytesPerLine())};
    delivering_ = true;
    try {
        frame_handler_(view);
    } catch (const std::exception& e) {
        reportHandlerFailure("frame", e.what());
    } catch (...) {
        reportHandlerFailure("frame", "unknown exception");
    }
    delivering_ = false;
}

} // namespace korvane
