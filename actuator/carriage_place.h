#pragma once

#include <optional>

namespace korvane {

// Where the carriage stands against the motor whose steps the controller counts, given the
// drive's play, in actuator counts. After a reversal the motor turns the play before the
// carriage follows: moving up (toward infinity, as homing backs away from the end stop and auto
// focus approaches) the carriage trails the motor by the play, moving down it stands level with
// it, and a short move after a reversal leaves it in between.
class CarriagePlace {
  public:
    void setPlayCounts(int play_counts);
    int playCounts() const { return play_counts_; }
    // A position the controller reported. The first after a reset is taken as reached moving
    // up, as homing leaves the carriage.
    void motorAt(int motor_counts);
    // Forgets the carriage, as when the controller's zero is set again.
    void reset() { carriage_.reset(); }
    // The motor position which, reached moving up, puts the carriage where it stands now: where
    // auto focus would name this carriage place. The last reported position when none is known.
    std::optional<int> approachedUpEquivalent() const;

  private:
    int play_counts_ = 0;
    std::optional<double> carriage_;
};

} // namespace korvane
