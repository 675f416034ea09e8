/*
 * Opens a GenICam camera through Aravis, sets it up and turns its buffers into frames for the
 * frame handler. start() releases any earlier camera, opens the selected id, runs the preparation
 * hook, then configure() picks the pixel format, region, frame rate, exposure and gain before a
 * pool of PoolBuffers buffers is pushed and the new-buffer and control-lost signals are connected.
 * onNewBuffer runs on the stream's thread and offers good buffers to delivery_, which was given
 * handleFrame for conversion and giveBack for returning buffers to the stream under stream_mutex_.
 * releaseCamera bumps generation_ so that late control-lost reports of an earlier camera are
 * ignored, and clears stream_ under the lock so buffers given back afterwards are unreffed instead
 * of pushed.
 */
#include "platform/aravis_capture_device.h"

#include "common/constants.h"

// Qt's "signals" keyword would rename a member of GLib's headers.
#pragma push_macro("signals")
#undef signals
#include <arv.h>
#pragma pop_macro("signals")

#include <QtGlobal>

#include <algorithm>
#include <array>
#include <exception>
#include <optional>
#include <utility>

namespace korvane {

namespace {

// Pairs an Aravis pixel format with the name configure() compares against format_name_ and with
// the layout the converter is told the buffer has.
struct CameraFormat {
    ArvPixelFormat format;
    const char* name; // its GenICam name
    PixelLayout layout;
};

// Camera pixel formats in the order they are chosen: colour the camera has already made,
// then its raw colour mosaic, then its video formats, then grey.
constexpr std::array<CameraFormat, 9> Formats = {{
    {ARV_PIXEL_FORMAT_BGR_8_PACKED, "BGR8", PixelLayout::Bgr24},
    {ARV_PIXEL_FORMAT_RGB_8_PACKED, "RGB8", PixelLayout::Rgb24},
    {ARV_PIXEL_FORMAT_BAYER_RG_8, "BayerRG8", PixelLayout::BayerRggb8},
    {ARV_PIXEL_FORMAT_BAYER_BG_8, "BayerBG8", PixelLayout::BayerBggr8},
    {ARV_PIXEL_FORMAT_BAYER_GR_8, "BayerGR8", PixelLayout::BayerGrbg8},
    {ARV_PIXEL_FORMAT_BAYER_GB_8, "BayerGB8", PixelLayout::BayerGbrg8},
    {ARV_PIXEL_FORMAT_YUV_422_YUYV_PACKED, "YUV422_YUYV_Packed", PixelLayout::Yuyv},
    {ARV_PIXEL_FORMAT_YUV_422_PACKED, "YUV422Packed", PixelLayout::Uyvy},
    {ARV_PIXEL_FORMAT_MONO_8, "Mono8", PixelLayout::Mono8},
}};

// A linear search of Formats; a format missing from the table gives nullopt, which handleFrame
// counts as a refused frame.
std::optional<PixelLayout> layoutOf(ArvPixelFormat format) {
    for (const CameraFormat& known : Formats) {
        if (known.format == format) {
            return known.layout;
        }
    }
    return std::nullopt;
}

// Logs and clears an Aravis error; true when there was one.
bool failed(GError*& error, const char* what) {
    if (error == nullptr) {
        return false;
    }
    qWarning("Camera: %s: %s", what, error->message);
    // Frees the error and sets it back to null, so configure() can pass the same variable to its
    // next call.
    g_clear_error(&error);
    return true;
}

void reportHandlerFailure(const char* detail) {
    qCritical("Camera frame handler failed: %s", detail);
}

} // namespace

// The converter is sized once for CapWidth x CapHeight; extra interfaces are enabled before any
// device listing, so their cameras show up in deviceNames().
AravisCaptureDevice::AravisCaptureDevice(const std::vector<std::string>& extra_interfaces)
    : converter_(CapWidth, CapHeight),
      delivery_(
          VideoFrameRate, [this](Frame& frame, auto received) { handleFrame(frame, received); },
          [this](Frame& frame) { giveBack(frame); }) {
    for (const std::string& name : extra_interfaces) {
        arv_enable_interface(name.c_str());
    }
}

AravisCaptureDevice::~AravisCaptureDevice() {
    releaseCamera();
}

// Const but refreshes the mutable device_ids_, cleared first so a camera that has gone is no
// longer selectable; two cameras giving the same name leave one map entry, the later id.
std::vector<std::string> AravisCaptureDevice::deviceNames() const {
    arv_update_device_list();
    device_ids_.clear();
    std::vector<std::string> names;
    for (unsigned int i = 0; i < arv_get_n_devices(); ++i) {
        const char* id = arv_get_device_id(i);
        const char* model = arv_get_device_model(i);
        const char* serial = arv_get_device_serial_nbr(i);
        if (id == nullptr) {
            continue;
        }
        // The model first, so that a camera is recognised by its model name.
        std::string name = model != nullptr && *model != '\0' ? model : id;
        // A model "M" with serial "42" is shown as "M (42)"; with no model the Aravis id stands
        // in.
        if (serial != nullptr && *serial != '\0') {
            name += std::string(" (") + serial + ")";
        }
        device_ids_[name] = id;
        names.push_back(name);
    }
    return names;
}

bool AravisCaptureDevice::selectDevice(const std::string& name) {
    // A camera listed before is not looked for again: a listing waits about a second for
    // network cameras to answer.
    if (device_ids_.find(name) == device_ids_.end()) {
        deviceNames();
    }
    const auto found = device_ids_.find(name);
    if (found == device_ids_.end()) {
        return false;
    }
    selected_id_ = found->second;
    return true;
}

void AravisCaptureDevice::setFormat(const std::string& format_name) {
    format_name_ = format_name;
}

// The stored rate reaches a camera only at its next configure(); a running camera keeps its rate.
void AravisCaptureDevice::setFrameRate(double frames_per_second) {
    frames_per_second_ = frames_per_second;
    delivery_.setFrameRate(frames_per_second);
}

// Every failure path leaves no camera open and returns false; a second start() first drops the
// camera already running.
bool AravisCaptureDevice::start() {
    releaseCamera();
    if (selected_id_.empty()) {
        return false;
    }
    GError* error = nullptr;
    camera_ = arv_camera_new(selected_id_.c_str(), &error);
    if (camera_ == nullptr) {
        failed(error, "cannot open");
        return false;
    }
    if (prepare_) {
        prepare_(camera_);
    }
    configure();
    // Read after configure() so the buffer size reflects the pixel format and region just set.
    const guint payload_bytes = arv_camera_get_payload(camera_, &error);
    ArvStream* stream = arv_camera_create_stream(camera_, nullptr, nullptr, &error);
    if (failed(error, "cannot stream") || stream == nullptr || payload_bytes == 0) {
        if (stream != nullptr) {
            g_object_unref(stream);
        }
        releaseCamera();
        return false;
    }
    // These are all the buffers the stream fills; a buffer not given back leaves the pool one
    // smaller.
    for (int i = 0; i < PoolBuffers; ++i) {
        arv_stream_push_buffer(stream, arv_buffer_new_allocate(payload_bytes));
    }
    {
        // Published under the lock because giveBack reads stream_ from another thread.
        const std::lock_guard lock(stream_mutex_);
        stream_ = stream;
    }
    new_buffer_handler_ =
        g_signal_connect(stream, "new-buffer", G_CALLBACK(&AravisCaptureDevice::onNewBuffer), this);
    // New-buffer fires only once signal emission is on, which happens after the handler is
    // connected.
    arv_stream_set_emit_signals(stream, TRUE);
    control_lost_handler_ = g_signal_connect(arv_camera_get_device(camera_), "control-lost",
                                             G_CALLBACK(&AravisCaptureDevice::onControlLost), this);
    arv_camera_start_acquisition(camera_, &error);
    if (failed(error, "cannot start")) {
        releaseCamera();
        return false;
    }
    return true;
}

// Runs on a newly opened camera; each setting that fails is logged and skipped, so the camera
// streams with whatever it accepted.
void AravisCaptureDevice::configure() {
    GError* error = nullptr;
    guint count = 0;
    gint64* available = arv_camera_dup_available_pixel_formats(camera_, &count, &error);
    if (!failed(error, "pixel formats")) {
        const auto offered = [&](ArvPixelFormat format) {
            return std::find(available, available + count, static_cast<gint64>(format)) !=
                   available + count;
        };
        // The asked GenICam format when the camera has it, else the first of ours it has.
        const CameraFormat* chosen = nullptr;
        for (const CameraFormat& known : Formats) {
            // Example: the camera offers BayerRG8 and Mono8 and format_name_ is "Mono8": BayerRG8
            // is chosen first as the earliest offered, then replaced by the name match; with a
            // name matching none, BayerRG8 stays.
            if (offered(known.format) && (chosen == nullptr || format_name_ == known.name)) {
                chosen = &known;
            }
        }
        if (chosen != nullptr) {
            arv_camera_set_pixel_format(camera_, chosen->format, &error);
            failed(error, "pixel format");
        }
    }
    // Freed whether or not the query failed; g_free accepts null.
    g_free(available);

    // A sensor at least 1600 x 1200 gives its centre at one camera pixel a frame pixel, with no
    // scaling; a smaller one gives all it has.
    gint width_min = 0, width_max = 0, height_min = 0, height_max = 0;
    arv_camera_get_width_bounds(camera_, &width_min, &width_max, &error);
    arv_camera_get_height_bounds(camera_, &height_min, &height_max, &error);
    if (!failed(error, "picture size")) {
        const bool large = width_max >= CapWidth && height_max >= CapHeight;
        const gint width = large ? CapWidth : width_max;
        const gint height = large ? CapHeight : height_max;
        // Increment queries ignore errors; the max with 1 keeps a reported 0 from dividing by zero
        // below.
        const gint x_step = std::max(arv_camera_get_x_offset_increment(camera_, nullptr), 1);
        const gint y_step = std::max(arv_camera_get_y_offset_increment(camera_, nullptr), 1);
        // Example: width_max 2048, width 1600, x_step 4 gives 448 / 2 = 224, already a multiple of
        // 4, so x = 224; a small sensor takes width_max and offset 0.
        const gint x = (width_max - width) / 2 / x_step * x_step;
        const gint y = (height_max - height) / 2 / y_step * y_step;
        arv_camera_set_region(camera_, x, y, width, height, &error);
        failed(error, "picture region");
    }

    if (arv_camera_is_frame_rate_available(camera_, nullptr)) {
        arv_camera_set_frame_rate(camera_, frames_per_second_, &error);
        failed(error, "frame rate");
    }
    // An exposure longer than a frame period would hold the camera below the frame rate.
    if (arv_camera_is_exposure_time_available(camera_, nullptr) && frames_per_second_ > 0.0) {
        // At 7 frames a second the longest exposure is about 142857 microseconds; a shorter one is
        // left alone.
        const double longest_us = 1e6 / frames_per_second_;
        if (arv_camera_get_exposure_time(camera_, &error) > longest_us) {
            arv_camera_set_exposure_time(camera_, longest_us, &error);
        }
        failed(error, "exposure time");
    }
    // Gain counts as usable only with a non-empty range, and automatic gain is turned off so the
    // gain set here holds.
    gain_available_ = arv_camera_is_gain_available(camera_, nullptr);
    if (gain_available_) {
        if (arv_camera_is_gain_auto_available(camera_, nullptr)) {
            arv_camera_set_gain_auto(camera_, ARV_AUTO_OFF, &error);
            failed(error, "automatic gain off");
        }
        arv_camera_get_gain_bounds(camera_, &gain_min_, &gain_max_, &error);
        gain_available_ = !failed(error, "gain range") && gain_max_ > gain_min_;
    }
    // Forces setContrast to send a gain to the camera just opened even when the contrast value is
    // unchanged.
    applied_gain_ = -1;
    setContrast(contrast_value_);
}

// Counts are logged only when a camera was open; the stop handler runs either way, and its
// exceptions are logged, not passed on.
void AravisCaptureDevice::stop() {
    const bool was_working = camera_ != nullptr;
    releaseCamera();
    if (was_working) {
        qInfo("Camera stopped; so far %llu frames dropped for newer ones, %llu refused",
              static_cast<unsigned long long>(delivery_.dropped()),
              static_cast<unsigned long long>(refused_.load()));
    }
    if (!stop_handler_) {
        return;
    }
    try {
        stop_handler_();
    } catch (const std::exception& e) {
        qCritical("Camera stop handler failed: %s", e.what());
    }
}

bool AravisCaptureDevice::isWorking() const {
    return camera_ != nullptr;
}

// With no camera or no gain, contrast is done by the software table; with gain the table is kept
// neutral and the value maps linearly, so a range 0..24 at contrast 50 sets gain 12. applied_gain_
// changes only on success, so a failed setting is tried again on the next call.
void AravisCaptureDevice::setContrast(int contrast) {
    contrast_value_ = std::clamp(contrast, 0, 100);
    if (camera_ == nullptr || !gain_available_) {
        contrast_.setContrast(contrast_value_);
        return;
    }
    contrast_.setContrast(0);
    // The window sends the gain with every frame; the camera hears only changes.
    if (contrast_value_ == applied_gain_) {
        return;
    }
    GError* error = nullptr;
    arv_camera_set_gain(camera_, gain_min_ + (gain_max_ - gain_min_) * contrast_value_ / 100.0,
                        &error);
    if (!failed(error, "gain")) {
        applied_gain_ = contrast_value_;
    }
}

// The camera's picture is used as it comes; there are no effects to undo.
void AravisCaptureDevice::clearEffects() {}

void AravisCaptureDevice::setFrameHandler(std::function<void(const FrameView&)> handler) {
    frame_handler_ = std::move(handler);
}

void AravisCaptureDevice::setStopHandler(std::function<void()> handler) {
    stop_handler_ = std::move(handler);
}

void AravisCaptureDevice::setErrorHandler(std::function<void(const std::string&)> handler) {
    error_handler_ = std::move(handler);
}

void AravisCaptureDevice::setCameraPreparation(std::function<void(ArvCamera*)> prepare) {
    prepare_ = std::move(prepare);
}

// On the stream's thread.
void AravisCaptureDevice::onNewBuffer(ArvStream* stream, void* self) {
    auto* device = static_cast<AravisCaptureDevice*>(self);
    ArvBuffer* buffer = arv_stream_try_pop_buffer(stream);
    if (buffer == nullptr) {
        return;
    }
    if (arv_buffer_get_status(buffer) != ARV_BUFFER_STATUS_SUCCESS) {
        ++device->refused_;
        arv_stream_push_buffer(stream, buffer);
        return;
    }
    device->delivery_.offer(Frame{stream, buffer});
}

// On the camera's heartbeat thread: the camera was unplugged or stopped answering.
void AravisCaptureDevice::onControlLost(void*, void* self) {
    auto* device = static_cast<AravisCaptureDevice*>(self);
    // Read here and compared again on the device's thread after the queued call: a camera released
    // or restarted in between has bumped generation_, so its report is dropped.
    const int generation = device->generation_;
    QMetaObject::invokeMethod(
        device,
        [device, generation] {
            if (generation == device->generation_ && device->camera_ != nullptr) {
                device->reportError("the camera stopped answering");
            }
        },
        Qt::QueuedConnection);
}

// releaseCamera clears stream_ under this lock before unreffing the stream, so a buffer from an
// old stream is unreffed and never pushed to it.
void AravisCaptureDevice::giveBack(Frame& frame) {
    const std::lock_guard lock(stream_mutex_);
    if (frame.stream == stream_ && stream_ != nullptr) {
        arv_stream_push_buffer(stream_, frame.buffer);
    } else {
        g_object_unref(frame.buffer); // its stream is gone
    }
}

// Describes the buffer to the converter and hands the converted frame, with its arrival time, to
// the frame handler. The stride is width times bits per pixel over 8 plus padding: 1600 pixels of
// RGB8 give 4800 bytes. A refusal is logged only when its error differs from the last, so a steady
// fault logs once.
void AravisCaptureDevice::handleFrame(Frame& frame,
                                      std::chrono::steady_clock::time_point received) {
    if (!frame_handler_) {
        return;
    }
    const ArvPixelFormat format = arv_buffer_get_image_pixel_format(frame.buffer);
    const std::optional<PixelLayout> layout = layoutOf(format);
    size_t size_bytes = 0;
    const void* data = arv_buffer_get_image_data(frame.buffer, &size_bytes);
    gint x_padding = 0;
    gint y_padding = 0;
    arv_buffer_get_image_padding(frame.buffer, &x_padding, &y_padding);
    SourceFrame source;
    source.width = arv_buffer_get_image_width(frame.buffer);
    source.height = arv_buffer_get_image_height(frame.buffer);
    // Stays NoPicture for a format not in Formats, so such a buffer counts as refused.
    ConversionError error = ConversionError::NoPicture;
    if (layout) {
        source.layout = *layout;
        source.plane[0] = static_cast<const std::uint8_t*>(data);
        source.stride_bytes[0] = static_cast<int>(static_cast<long>(source.width) *
                                                      ARV_PIXEL_FORMAT_BIT_PER_PIXEL(format) / 8 +
                                                  x_padding);
        source.plane_bytes[0] = size_bytes;
        error = converter_.convert(source);
    }
    if (error != ConversionError::None) {
        ++refused_;
        if (error != last_error_) {
            qWarning("Camera frame %d x %d, pixel format 0x%08x, refused: %s", source.width,
                     source.height, static_cast<unsigned>(format),
                     layout ? ConversionErrorText(error).c_str() : "a format not converted");
        }
        last_error_ = error;
        return;
    }
    last_error_ = error;
    if (!contrast_.isNeutral()) {
        contrast_.apply(converter_.bytes(), static_cast<long>(converter_.byteCount()));
    }
    FrameView view = converter_.view();
    view.received = received;
    // Handler exceptions are caught and logged so none leaves handleFrame.
    try {
        frame_handler_(view);
    } catch (const std::exception& e) {
        reportHandlerFailure(e.what());
    } catch (...) {
        reportHandlerFailure("unknown exception");
    }
}

// stop() runs the stop handler first, so the error handler is always called after it.
void AravisCaptureDevice::reportError(const std::string& text) {
    qWarning("Camera failed: %s", text.c_str());
    stop();
    if (error_handler_) {
        error_handler_(text);
    }
}

// Bumps generation_ before anything else; stops acquisition before dropping the stream and the
// camera. With nothing open it only bumps generation_ and clears delivery_.
void AravisCaptureDevice::releaseCamera() {
    ++generation_;
    ArvStream* stream = nullptr;
    {
        const std::lock_guard lock(stream_mutex_);
        stream = stream_;
        stream_ = nullptr;
    }
    if (camera_ != nullptr) {
        arv_camera_stop_acquisition(camera_, nullptr);
        if (control_lost_handler_ != 0) {
            g_signal_handler_disconnect(arv_camera_get_device(camera_), control_lost_handler_);
            control_lost_handler_ = 0;
        }
    }
    if (stream != nullptr) {
        arv_stream_set_emit_signals(stream, FALSE);
        g_signal_handler_disconnect(stream, new_buffer_handler_);
        new_buffer_handler_ = 0;
        // Ends the stream's thread; its own buffers go with it.
        g_object_unref(stream);
    }
    // Cleared once stream_ is null, so any buffer giveBack receives from here on is unreffed.
    delivery_.clear();
    if (camera_ != nullptr) {
        g_object_unref(camera_);
        camera_ = nullptr;
    }
}

} // namespace korvane
