/*
 * Drives one camera through Qt Multimedia and hands its converted pictures to a frame handler on
 * the window thread. A camera is chosen by description, and start opens it in a format ranked by
 * size, pixel format, rate and direct conversion. Sink frames pass through a delivery that keeps
 * only the newest and paces them. Each delivered frame is converted, given contrast in software
 * unless the camera has gain, and passed to the handler. Camera errors and unplugging go through
 * reportError, which stops the camera before telling the error handler.
 */
#include "platform/qt_capture_device.h"

#include <QCameraDevice>
#include <QCameraFormat>
#include <QMediaDevices>
#include <QVideoFrame>
#include <QVideoFrameFormat>
#include <QtGlobal>

#include "common/constants.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <utility>

namespace korvane {

namespace {

// Frames that the image library converts are read as 32-bit words 0xffRRGGBB.
static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN);

// Cameras are matched by their exact description; when two share one, the first listed is used,
// both here and in start.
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
    // An unknown or empty name matches no pixel format, so chooseFormat then ranks formats only by
    // rate and direct conversion.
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

// The layout of the formats converted straight from the mapped frame.
std::optional<PixelLayout> layoutOf(QVideoFrameFormat::PixelFormat format) {
    // Formats not listed here, among them I420 and the compressed ones, give none and are
    // converted through the image library instead.
    switch (format) {
    case QVideoFrameFormat::Format_BGRA8888:
    case QVideoFrameFormat::Format_BGRA8888_Premultiplied:
    case QVideoFrameFormat::Format_BGRX8888:
        return PixelLayout::Bgrx32;
    case QVideoFrameFormat::Format_RGBA8888:
    case QVideoFrameFormat::Format_RGBX8888:
        return PixelLayout::Rgbx32;
    case QVideoFrameFormat::Format_ARGB8888:
    case QVideoFrameFormat::Format_ARGB8888_Premultiplied:
    case QVideoFrameFormat::Format_XRGB8888:
        return PixelLayout::Xrgb32;
    case QVideoFrameFormat::Format_ABGR8888:
    case QVideoFrameFormat::Format_XBGR8888:
        return PixelLayout::Xbgr32;
    case QVideoFrameFormat::Format_YUYV:
        return PixelLayout::Yuyv;
    case QVideoFrameFormat::Format_UYVY:
        return PixelLayout::Uyvy;
    case QVideoFrameFormat::Format_NV12:
        return PixelLayout::Nv12;
    case QVideoFrameFormat::Format_NV21:
        return PixelLayout::Nv21;
    case QVideoFrameFormat::Format_Y8:
        return PixelLayout::Mono8;
    default:
        return std::nullopt;
    }
}

long pixelCount(const QCameraFormat& format) {
    return static_cast<long>(format.resolution().width()) * format.resolution().height();
}

// 1600 x 1200 when the camera has it, else its largest picture; among formats of that size
// the one of the asked pixel format, then one that can run at the asked frame rate, then one
// converted straight from the camera's bytes.
QCameraFormat chooseFormat(const QList<QCameraFormat>& formats, const std::string& format_name,
                           double frames_per_second) {
    const QSize wanted(CapWidth, CapHeight);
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
        const bool direct = layoutOf(format.pixelFormat()).has_value();
        // The asked pixel format outweighs rate and direct conversion together (4 against 2 + 1):
        // asked for MJPG, an MJPG format outside the rate scores 4 and beats a direct YUYV format
        // inside it, which scores 3. Only a higher score replaces best, so the first of equal
        // scores wins.
        const int score = (right_pixels ? 4 : 0) + (right_rate ? 2 : 0) + (direct ? 1 : 0);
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

// Frames leave the mailbox on the thread that built this object, where handleFrame runs; no
// release function is given.
QtCaptureDevice::QtCaptureDevice()
    : converter_(CapWidth, CapHeight),
      delivery_(VideoFrameRate,
                [this](QVideoFrame& frame, auto received) { handleFrame(frame, received); }) {
    session_.setVideoSink(&sink_);
    // Direct: the frame goes into the mailbox on the camera's thread, and only the newest
    // reaches the window thread.
    connect(
        &sink_, &QVideoSink::videoFrameChanged, this,
        [this](const QVideoFrame& frame) { delivery_.offer(frame); }, Qt::DirectConnection);
    // While a camera is open, every change in the list of inputs is checked, and a description
    // gone from the list is reported as unplugged, which also stops the camera.
    connect(&media_devices_, &QMediaDevices::videoInputsChanged, this, [this] {
        if (camera_ && !findDevice(selected_name_)) {
            reportError("the camera was unplugged");
        }
    });
}

QtCaptureDevice::~QtCaptureDevice() {
    // The sink's frames are cut off first, so that none is offered to the delivery while the
    // camera is being taken down.
    disconnect(&sink_, nullptr, this, nullptr);
    releaseCamera();
    session_.setVideoSink(nullptr);
    delivery_.clear();
}

std::vector<std::string> QtCaptureDevice::deviceNames() const {
    std::vector<std::string> names;
    for (const QCameraDevice& device : QMediaDevices::videoInputs()) {
        names.push_back(device.description().toStdString());
    }
    return names;
}

// Only checks that the camera is present now; the choice takes effect at the next start.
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

// The pacing changes at once; the camera's own format, chosen partly by rate, changes only at the
// next start.
void QtCaptureDevice::setFrameRate(double frames_per_second) {
    frames_per_second_ = frames_per_second;
    delivery_.setFrameRate(frames_per_second);
}

bool QtCaptureDevice::start() {
    // Any open camera is released first, so calling start again restarts with the present name,
    // format and rate.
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
            // releaseCamera raises camera_generation_, so an error queued by a camera that has
            // since been released or replaced no longer matches and is dropped.
            if (error == QCamera::NoError || generation != camera_generation_) {
                return;
            }
            reportError(text.toStdString());
        },
        Qt::QueuedConnection);
    session_.setCamera(camera_.get());
    camera_->start();
    // Called again now that the camera exists, so a contrast set while no camera was open moves to
    // the camera's gain if it has one.
    setContrast(contrast_value_);
    if (camera_->error() != QCamera::NoError) {
        qWarning("Camera did not start: %s", qPrintable(camera_->errorString()));
        releaseCamera();
        return false;
    }
    return true;
}

void QtCaptureDevice::stop() {
    const bool was_working = camera_ != nullptr;
    releaseCamera();
    // Releasing never resets the dropped count, so the logged number covers every run so far.
    if (was_working) {
        qInfo("Camera stopped; so far %llu frames dropped for newer ones",
              static_cast<unsigned long long>(delivery_.dropped()));
    }
    // The stop handler runs even when no camera was open; its exceptions are logged and not passed
    // on to the caller.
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
    contrast_value_ = std::clamp(contrast, 0, 100);
    if (!hasHardwareGain()) {
        contrast_.setContrast(contrast_value_);
        return;
    }
    // With hardware gain the software contrast is set to 0, so the contrast is not applied twice.
    contrast_.setContrast(0);
    const int lowest = camera_->minimumIsoSensitivity();
    const int highest = camera_->maximumIsoSensitivity();
    // Example: with sensitivities 100 to 1600 and contrast 50, iso = 100 + 1500 * 50 / 100 = 850;
    // contrast 0 gives the lowest and 100 the highest.
    const int iso = lowest + (highest - lowest) * contrast_value_ / 100;
    // The window sends the gain with every frame; the camera hears only changes.
    if (camera_->manualIsoSensitivity() != iso) {
        camera_->setManualIsoSensitivity(iso);
    }
}

// A camera's sensitivity is its gain before the picture is quantised.
bool QtCaptureDevice::hasHardwareGain() const {
    return camera_ && camera_->supportedFeatures().testFlag(QCamera::Feature::IsoSensitivity) &&
           camera_->maximumIsoSensitivity() > camera_->minimumIsoSensitivity();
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

void QtCaptureDevice::setErrorHandler(std::function<void(const std::string&)> handler) {
    error_handler_ = std::move(handler);
}

void QtCaptureDevice::reportError(const std::string& text) {
    qWarning("Camera failed: %s", text.c_str());
    // Stopping comes first, so the stop handler has run and the camera is gone before the error
    // handler hears of it.
    stop();
    if (error_handler_) {
        error_handler_(text);
    }
}

void QtCaptureDevice::releaseCamera() {
    // The delivery is emptied even when no camera is open, so a waiting frame is dropped and the
    // next one is due at once.
    delivery_.clear();
    if (!camera_) {
        return;
    }
    // Errors still queued for this camera are then recognised as stale.
    ++camera_generation_;
    camera_->stop();
    session_.setCamera(nullptr);
    camera_.reset();
}

bool QtCaptureDevice::convertMapped(const QVideoFrame& frame) {
    SourceFrame source;
    // handleFrame calls this only for formats that layoutOf knows, so the layout is present.
    source.layout = *layoutOf(frame.pixelFormat());
    source.width = frame.width();
    source.height = frame.height();
    // At most two planes are passed: NV12 and NV21 use both, the packed layouts only the first; a
    // negative mapped size becomes 0.
    for (int plane = 0; plane < std::min(frame.planeCount(), 2); ++plane) {
        source.plane[plane] = frame.bits(plane);
        source.stride_bytes[plane] = frame.bytesPerLine(plane);
        source.plane_bytes[plane] = static_cast<std::size_t>(std::max(frame.mappedBytes(plane), 0));
    }
    const ConversionError error = converter_.convert(source);
    // A refusal is logged only when it differs from the last frame's result, so repeats of the
    // same refusal give one warning until a good frame intervenes.
    if (error != last_error_ && error != ConversionError::None) {
        qWarning("Camera frame %d x %d %s refused: %s", source.width, source.height,
                 PixelLayoutName(source.layout), ConversionErrorText(error).c_str());
    }
    last_error_ = error;
    return error == ConversionError::None;
}

// Formats without a direct conversion (compressed ones) go through the image library.
bool QtCaptureDevice::convertImage(const QVideoFrame& frame) {
    fallback_ = frame.toImage();
    if (fallback_.isNull()) {
        return false;
    }
    // RGB32 and ARGB32 hold each pixel as a 32-bit word 0xffRRGGBB or 0xAARRGGBB, which on a
    // little-endian machine lies in memory as blue, green, red, top byte, hence Bgrx32 below.
    if (fallback_.format() != QImage::Format_RGB32 && fallback_.format() != QImage::Format_ARGB32) {
        fallback_.convertTo(QImage::Format_RGB32);
    }
    SourceFrame source;
    source.layout = PixelLayout::Bgrx32;
    source.width = fallback_.width();
    source.height = fallback_.height();
    source.plane[0] = fallback_.constBits();
    source.stride_bytes[0] = static_cast<int>(fallback_.bytesPerLine());
    source.plane_bytes[0] = static_cast<std::size_t>(fallback_.sizeInBytes());
    return converter_.convert(source) == ConversionError::None;
}

void QtCaptureDevice::handleFrame(QVideoFrame& frame,
                                  std::chrono::steady_clock::time_point received) {
    // Runs on the delivering thread with the time the frame was offered; without a frame handler
    // nothing is converted.
    if (!frame_handler_ || !frame.isValid()) {
        return;
    }
    bool converted = false;
    // A directly convertible format whose mapping fails also falls back to the image library.
    if (layoutOf(frame.pixelFormat()) && frame.map(QVideoFrame::ReadOnly)) {
        converted = convertMapped(frame);
        frame.unmap();
    } else {
        converted = convertImage(frame);
    }
    if (!converted) {
        return;
    }
    // Contrast is applied in place on the converted bytes, after conversion and before the handler
    // sees them.
    if (!contrast_.isNeutral()) {
        contrast_.apply(converter_.bytes(), static_cast<long>(converter_.byteCount()));
    }
    FrameView view = converter_.view();
    view.received = received;
    try {
        frame_handler_(view);
    } catch (const std::exception& e) {
        reportHandlerFailure("frame", e.what());
    } catch (...) {
        reportHandlerFailure("frame", "unknown exception");
    }
}

} // namespace korvane
