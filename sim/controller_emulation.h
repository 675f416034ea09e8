#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace korvane {

enum class MountPosition { Short, Long, Neither };

// The actuator's stepper controller as the program hears it: "k", ":", "Q", "M", "E" and
// "Z" command lines ended by a carriage return, status replies "`l<position>`:<inputs>`".
// Time is simulated: advance() moves the actuator; nothing here reads a clock.
class ControllerEmulation {
  public:
    // A speed value of the wire format moves this many counts a second.
    static constexpr double counts_per_second_per_speed_unit = 10.0;

    struct Options {
        double start_position =
            150000; // counts from the end stop, where the actuator stands at power-up
        int position_offset =
            23456; // what the controller reports minus the true position, until "Z"
        int travel_counts = 540000; // the far end of travel, counts from the end stop
    };

    ControllerEmulation() : ControllerEmulation(Options{}) {}
    explicit ControllerEmulation(Options options);

    // Bytes from the program; each complete line is carried out at once.
    void receive(std::string_view bytes);
    // Lets `elapsed_ms` of simulated time pass.
    void advance(double elapsed_ms);
    // Bytes for the program, taken once.
    std::string takeOutput();

    void setCollimatorLens(bool fitted);
    bool collimatorLens() const { return collimator_lens_; }
    void setMountPosition(MountPosition position);
    MountPosition mountPosition() const { return mount_; }

    // Counts from the end stop.
    double physicalPosition() const { return position_; }
    // The position as the controller reports it.
    int reportedPosition() const;
    // The input value: bit 0 end stop, 1 collimator lens, 2 mount long, 3 mount short;
    // an input is active when its bit is 0.
    int inputValue() const;
    bool endStopActive() const { return position_ <= 0.0; }
    bool isMoving() const { return motion_ != Motion::Idle; }
    // Signed speed of the current motion, counts a second.
    double velocityCountsPerSecond() const;

    // Every command line received, without its carriage return, oldest first.
    const std::vector<std::string>& commandLog() const { return command_log_; }

  private:
    enum class Motion { Idle, MoveTo, Run };

    void execute(const std::string& line);
    void reply();

    Options options_;
    double position_;
    int offset_;
    Motion motion_ = Motion::Idle;
    double target_position_ = 0.0;
    double speed_counts_per_s_ = 0.0; // MoveTo: magnitude; Run: signed
    bool collimator_lens_ = false;
    MountPosition mount_ = MountPosition::Long;
    std::string pending_line_;
    std::string output_;
    std::vector<std::string> command_log_;
};

} // namespace korvane
