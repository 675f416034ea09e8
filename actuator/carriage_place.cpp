/*
 * Estimates the carriage from motor positions: it moves only when the motor drags it past the play
 * band.
 */
#include "actuator/carriage_place.h"

#include <algorithm>
#include <cmath>

namespace korvane {

void CarriagePlace::setPlayCounts(int play_counts) {
    play_counts_ = std::max(play_counts, 0);
    carriage_.reset();
}

void CarriagePlace::motorAt(int motor_counts) {
    const double motor = motor_counts;
    if (!carriage_) {
        carriage_ = motor - play_counts_;
        return;
    }
    // With a play of 40 and the carriage at 960, motor 1010 gives 970, while motor 950 gives 950.
    carriage_ = std::clamp(*carriage_, motor - play_counts_, motor);
}

std::optional<int> CarriagePlace::approachedUpEquivalent() const {
    if (!carriage_) {
        return std::nullopt;
    }
    return static_cast<int>(std::lround(*carriage_ + play_counts_));
}

} // namespace korvane
