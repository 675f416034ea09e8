#pragma once

#include "actuator/actuator_link.h"
#include "actuator/wire_format.h"
#include "common/focus_scale_geometry.h"
#include "focus/auto_focus.h"
#include "platform/port_names.h"
#include "sim/controller_emulation.h"
#include "sim/emulated_serial_port.h"
#include "sim/simulated_camera.h"
#include "tests/focus/measure_centre.h"
#include "video/axis_contrast.h"
#include "video/measurement.h"

#include <QCoreApplication>

#include <cmath>
#include <cstring>
#include <functional>
#include <optional>

namespace korvane::testing {

// What the simulated bench is set to.
struct BenchSettings {
    int start_target_counts = 300000;
    int backlash_counts = 0;
    double noise_levels = 0.0;
    int astigmatism_counts = 0;
    int best_focus_physical_counts = 237710; // target location 300000
    // The measure area's top left corner in the picture; none: a 100-pixel square at the
    // centre.
    std::optional<MeasureArea> area;
    // The drive's play as measured, which the link corrects stored places by; none: unknown.
    std::optional<int> measured_play_counts;
};

// Auto focus on the simulated bench in memory, through the program's own serial layer: the
// controller emulation behind an emulated serial port, the actuator link polling it every
// 50 ms of simulated time, the simulated camera's pictures measured by the program's
// measurement every 150 ms, each halfway between two polls, so that its position is the one
// interpolated between the replies. Time passes only in run().
class FocusBench {
  public:
    static constexpr int poll_interval_ms = 50;
    static constexpr int polls_per_picture = 3;
    static constexpr int step_speed_code = 9;
    static constexpr int auto_focus_move_code = 10;

    explicit FocusBench(const BenchSettings& settings)
        : controller_(options(settings)), port_(controller_),
          camera_([this] { return static_cast<int>(std::lround(controller_.physicalPosition())); },
                  lens(settings)),
          link_(state_, port_, linkHooks()), auto_focus_(autoFocusHooks()), area_(settings.area) {
        state_.fase = HomingPhase::Homed;
        state_.IOWaarden.ActuatorPresent = true;
        state_.TargetLocation = settings.start_target_counts;
        state_.DrivePlayCounts = settings.measured_play_counts;
        port_.setReceiveHandler([this] { link_.VaComm1RxChar(); });
        port_.setLinkLostHandler([this] {
            state_.IOWaarden.ActuatorPresent = false;
            auto_focus_.actuatorLost();
        });
        // The program opens the port of the number it chose: the emulated one is ttySIM1.
        port_.setPortNumber(1);
        port_.open();
        camera_.setFrameHandler([this](const FrameView& frame) { measure(frame); });
    }

    // Lets simulated time pass until auto focus ends or `limit_ms` have gone by; `each_poll`
    // runs after every poll with the time passed.
    void run(int limit_ms, const std::function<void(int)>& each_poll = {}) {
        for (int elapsed_ms = 0; elapsed_ms < limit_ms; elapsed_ms += poll_interval_ms) {
            controller_.advance(poll_interval_ms / 2.0);
            now_ms_ += poll_interval_ms / 2.0;
            if (++polls_ % polls_per_picture == 0 && camera_plugged_in_) {
                camera_.deliverFrame();
            }
            controller_.advance(poll_interval_ms / 2.0);
            now_ms_ += poll_interval_ms / 2.0;
            link_.Timer5Timer();
            // Each piece of a reply arrives in its own pass of the event loop.
            for (int pass = 0; pass < 4; ++pass) {
                QCoreApplication::processEvents();
            }
            if (each_poll) {
                each_poll(elapsed_ms);
            }
            if (!auto_focus_.running()) {
                return;
            }
        }
    }

    void startAutoFocus(double focal_length_mm = 75.0, bool measure_play = false) {
        AutoFocusPlan plan = PlanAutoFocus(state_.TargetLocation, focal_length_mm,
                                           1000.0 / (poll_interval_ms * polls_per_picture));
        plan.measure_play = measure_play;
        auto_focus_.start(plan);
    }
    // The bench's time since it was made, ms.
    double nowMs() const { return now_ms_; }
    // A move at the fast speed, as the step keys make it, with time passing until the
    // controller reports its arrival.
    void moveTo(int target_counts) {
        state_.TargetLocation = target_counts;
        link_.ActuatorGoto(step_speed_code);
        for (int waited_ms = 0; waited_ms < 10000; waited_ms += poll_interval_ms) {
            controller_.advance(poll_interval_ms);
            now_ms_ += poll_interval_ms;
            link_.Timer5Timer();
            for (int pass = 0; pass < 4; ++pass) {
                QCoreApplication::processEvents();
            }
            if (state_.PreviousLocation == ActuatorCountsOfTarget(target_counts) &&
                !controller_.isMoving()) {
                return;
            }
        }
    }
    // Where a preset stored now stands, as the preset screen stores it.
    int presetHere() const { return state_.TargetLocation - link_.playCorrectionCounts(); }
    // Frames stop, as when the camera's cable is pulled.
    void unplugCamera() { camera_plugged_in_ = false; }

    AutoFocus& autoFocus() { return auto_focus_; }
    ControllerEmulation& controller() { return controller_; }
    EmulatedSerialPort& port() { return port_; }
    SimulatedCamera& camera() { return camera_; }
    // Where the carriage really stands, as a target location.
    double physicalTargetCounts() const { return StrokeCounts - controller_.physicalPosition(); }

  private:
    static constexpr int frame_width_px = 1600;
    static constexpr int frame_height_px = 1200;
    static constexpr int area_px = 100;

    static ControllerEmulation::Options options(const BenchSettings& settings) {
        ControllerEmulation::Options o;
        o.start_position = ActuatorCountsOfTarget(settings.start_target_counts);
        o.position_offset = 0; // homed: the controller counts from the end stop
        o.backlash_counts = settings.backlash_counts;
        return o;
    }
    static SimulatedLens lens(const BenchSettings& settings) {
        SimulatedLens l;
        l.best_focus_position = settings.best_focus_physical_counts;
        l.max_blur_radius = 20;
        l.best_focus_blur_px = 1.0;
        l.astigmatism_counts = settings.astigmatism_counts;
        l.noise_levels = settings.noise_levels;
        return l;
    }

    ActuatorHooks linkHooks() {
        ActuatorHooks hooks;
        hooks.draw_focus_axis = [this] {
            auto_focus_.onPosition(ActuatorCountsOfTarget(state_.PreviousLocation), now_ms_);
        };
        return hooks;
    }
    AutoFocusHooks autoFocusHooks() {
        AutoFocusHooks hooks;
        hooks.move_to = [this](int target_counts) {
            state_.TargetLocation = target_counts;
            link_.ActuatorGoto(auto_focus_move_code);
        };
        hooks.sweep_to = [this](int target_counts, double counts_per_s) {
            state_.TargetLocation = target_counts;
            link_.ActuatorGoto(SweepSpeedCode(counts_per_s));
        };
        hooks.stop_motion = [this] { link_.ActuatorStop(); };
        return hooks;
    }

    // As the window: the plain contrasts for the screen, each axis's own for auto focus.
    void measure(const FrameView& frame) {
        const MeasureArea area = area_ ? *area_ : CentreArea(frame, area_px);
        MeasureAt(frame, state_.Meting, area);
        const AxisContrasts axes = MeasureAxisContrasts(frame, area);
        auto_focus_.onMeasurement(axes.horizontal, axes.vertical, state_.Meting.ContrastH,
                                  state_.Meting.ContrastV, now_ms_);
    }

    KorvaneState state_;
    ControllerEmulation controller_;
    EmulatedSerialPort port_;
    SimulatedCamera camera_;
    ActuatorLink link_;
    AutoFocus auto_focus_;
    std::optional<MeasureArea> area_;
    long polls_ = 0;
    double now_ms_ = 0.0;
    bool camera_plugged_in_ = true;
};

} // namespace korvane::testing
