#pragma once

#include "platform/capture_device.h"
#include "platform/contrast_lut.h"
#include "platform/frame_conversion.h"
#include "platform/latest_frame_delivery.h"

#include <QObject>

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

typedef struct _ArvCamera ArvCamera;
typedef struct _ArvStream ArvStream;
typedef struct _ArvBuffer ArvBuffer;

namespace korvane {

// GenICam cameras (USB3 Vision, GigE Vision) through Aravis. The camera streams into a small
// pool of buffers that are handed back after use, so no frame allocates; only the newest
// buffer is converted, in one pass, into the kept 1600 x 1200 blue-green-red frame. Gain,
// exposure and frame rate are the camera's own features.
class AravisCaptureDevice : public QObject, public CaptureDevice {
  public:
    static constexpr int PoolBuffers = 4;

    // `extra_interfaces` are Aravis interfaces enabled besides the default ones ("Fake" gives
    // Aravis's simulated camera).
    explicit AravisCaptureDevice(const std::vector<std::string>& extra_interfaces = {});
    ~AravisCaptureDevice() override;

    std::vector<std::string> deviceNames() const override;
    bool selectDevice(const std::string& name) override;
    void setFormat(const std::string& format_name) override;
    void setFrameRate(double frames_per_second) override;
    bool start() override;
    void stop() override;
    bool isWorking() const override;
    void setContrast(int contrast) override;
    bool hasHardwareGain() const override { return gain_available_; }
    void clearEffects() override;
    void setFrameHandler(std::function<void(const FrameView&)> handler) override;
    void setStopHandler(std::function<void()> handler) override;
    void setErrorHandler(std::function<void(const std::string&)> handler) override;
    std::uint64_t droppedFrames() const override { return delivery_.dropped(); }

    // Runs on every camera just opened, before it is set up; the simulator feeds its picture
    // to a simulated camera here.
    void setCameraPreparation(std::function<void(ArvCamera*)> prepare);
    // Buffers the camera reported incomplete or that could not be converted.
    std::uint64_t refusedFrames() const { return refused_; }

  private:
    struct Frame {
        ArvStream* stream = nullptr;
        ArvBuffer* buffer = nullptr;
    };

    static void onNewBuffer(ArvStream* stream, void* self);
    static void onControlLost(void* device, void* self);
    void configure();
    void handleFrame(Frame& frame, std::chrono::steady_clock::time_point received);
    void giveBack(Frame& frame);
    void releaseCamera();
    void reportError(const std::string& text);

    mutable std::map<std::string, std::string> device_ids_; // shown name -> Aravis device id
    std::string selected_id_;
    // A GenICam pixel format name ("Mono8", "BayerRG8") to use when the camera has it; other
    // names (the program asks for "1600x1200 RGB, 24 bits") leave the choice to the backend.
    std::string format_name_;
    double frames_per_second_ = 7.0;
    int contrast_value_ = 0;
    ContrastLut contrast_;
    bool gain_available_ = false;
    double gain_min_ = 0.0;
    double gain_max_ = 0.0;

    ArvCamera* camera_ = nullptr;
    std::mutex stream_mutex_; // guards stream_ against buffers given back from the camera thread
    ArvStream* stream_ = nullptr;
    unsigned long control_lost_handler_ = 0;
    unsigned long new_buffer_handler_ = 0;
    std::atomic<int> generation_{0}; // counts released cameras, to ignore their late reports
    int applied_gain_ = -1;          // the gain the camera has, 0..100; -1 when not yet set
    std::atomic<std::uint64_t> refused_{0};
    ConversionError last_error_ = ConversionError::None;

    FrameConverter converter_;
    LatestFrameDelivery<Frame> delivery_;
    std::function<void(ArvCamera*)> prepare_;
    std::function<void(const FrameView&)> frame_handler_;
    std::function<void()> stop_handler_;
    std::function<void(const std::string&)> error_handler_;
};

} // namespace korvane
