#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace korvane {

enum class MountPosition { Short, Long, Neither };

// How the line hands a status reply to the program.
enum class ReplySplit {
    None,      // the whole reply in one piece
    EveryByte, // every byte its own piece
    Cycling,   // reply n in two pieces, cut after 1 + (n mod (length - 1)) bytes, so that
               // length - 1 replies of one length use every cut
};

// Faults of the controller and its line, switched on to exercise the program's receive path.
// Replies are numbered from 0 at the last setFaults(); silent polls get no number.
struct ControllerFaults {
    ReplySplit split = ReplySplit::None;
    // Replies 0 and 1, 2 and 3, ... are joined: the last piece of the first and the first piece
    // of the second leave as one piece (unsplit, both replies in one). The first of a pair
    // waits for the second.
    bool merge_pairs = false;
    // Commands are carried out, but nothing is sent back.
    bool silent = false;
    // Line noise flips one bit in every third reply (n = 2, 5, 8, ...). Replies 2, 8, 14, ...
    // get bit 7 set in the last digit of the position, a byte the program's reply filter drops,
    // so the position reads about a tenth of its value; replies 5, 11, 17, ... get bit 0 flipped
    // in the last digit of the input value, so the end stop input reads the other way.
    bool garble = false;
};

// The actuator's stepper controller as the program hears it: "k", ":", "Q", "M", "E" and
// "Z" command lines ended by a carriage return, status replies "`l<position>`:<inputs>`".
// Time is simulated: advance() moves the actuator; nothing here reads a clock.
class ControllerEmulation {
  public:
    struct Options {
        double start_position =
            150000; // counts from the end stop, where the actuator stands at power-up
        int position_offset =
            23456; // what the controller reports minus the true position, until "Z"
        int travel_counts = 540000; // the far end of travel, counts from the end stop
        // Play between the motor and the carriage: after each reversal the motor turns this
        // many counts before the carriage follows. The controller counts the motor's steps, so
        // what it reports is the motor's position.
        int backlash_counts = 0;
    };

    ControllerEmulation() : ControllerEmulation(Options{}) {}
    explicit ControllerEmulation(Options options);

    // Bytes from the program; each complete line is carried out at once.
    void receive(std::string_view bytes);
    // Lets `elapsed_ms` of simulated time pass.
    void advance(double elapsed_ms);
    // Bytes for the program, taken once: the concatenation of takeOutputPieces().
    std::string takeOutput();
    // The output as the line hands it over, piece by piece (split and merged per the faults),
    // taken once. A reply waiting for its pair partner is not part of it yet.
    std::vector<std::string> takeOutputPieces();

    // Replaces the faults; a reply waiting for its pair partner is released as it is.
    void setFaults(const ControllerFaults& faults);
    const ControllerFaults& faults() const { return faults_; }

    // The controller loses power and comes back: motion stops, a half-received command is
    // lost, and its zero is lost, so it reports the true position plus `position_offset` again,
    // as at first power-up. Bytes already on the line stay there.
    void powerCycle();

    void setCollimatorLens(bool fitted);
    bool collimatorLens() const { return collimator_lens_; }
    void setMountPosition(MountPosition position);
    MountPosition mountPosition() const { return mount_; }

    // Where the carriage really stands, counts from the end stop.
    double physicalPosition() const { return position_; }
    // The position as the controller reports it: the motor's, which differs from the
    // carriage's by up to the backlash.
    int reportedPosition() const;
    void setBacklashCounts(int counts);
    int backlashCounts() const { return options_.backlash_counts; }
    // The input value: bit 0 end stop, 1 collimator lens, 2 mount long, 3 mount short;
    // an input is active when its bit is 0.
    int inputValue() const;
    bool endStopActive() const { return position_ <= 0.0; }
    bool isMoving() const { return motion_ != Motion::Idle; }
    // Signed speed of the current motion, counts a second.
    double velocityCountsPerSecond() const;

    // The command lines received, without their carriage returns, oldest first: every one
    // until `kept_commands` have come, then the older half goes, so that a program left on the
    // simulated bench (20 polls a second) does not grow by them.
    static constexpr std::size_t kept_commands = 20000;
    const std::vector<std::string>& commandLog() const { return command_log_; }

  private:
    enum class Motion { Idle, MoveTo, Run };

    void execute(const std::string& line);
    void reply();
    std::string statusText(long reply_number) const;
    void release(std::vector<std::string> pieces);
    void moveMotor(double position);

    Options options_;
    double position_;       // the carriage
    double motor_position_; // the motor; moving up the carriage trails it by the backlash
    int offset_;
    Motion motion_ = Motion::Idle;
    double target_position_ = 0.0;
    double speed_counts_per_s_ = 0.0; // MoveTo: magnitude; Run: signed
    bool collimator_lens_ = false;
    MountPosition mount_ = MountPosition::Long;
    std::string pending_line_;
    ControllerFaults faults_;
    long replies_since_faults_ = 0;
    std::vector<std::string> output_pieces_;
    std::vector<std::string> waiting_for_pair_; // the first reply of a merged pair
    std::vector<std::string> command_log_;
};

} // namespace korvane
