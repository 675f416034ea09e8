#include "sim/controller_emulation.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace korvane {

namespace {

// Parameters after the command letter, comma separated; unreadable ones count as 0.
std::vector<long> parameters(std::string_view text) {
    std::vector<long> values;
    while (!text.empty()) {
        const auto comma = text.find(',');
        const auto field = text.substr(0, comma);
        long value = 0;
        std::from_chars(field.data(), field.data() + field.size(), value);
        values.push_back(value);
        if (comma == std::string_view::npos) {
            break;
        }
        text.remove_prefix(comma + 1);
    }
    return values;
}

constexpr std::size_t max_line_length = 256;

} // namespace

ControllerEmulation::ControllerEmulation(Options options)
    : options_(options), position_(options.start_position), offset_(options.position_offset) {}

void ControllerEmulation::receive(std::string_view bytes) {
    for (const char c : bytes) {
        if (c == '\r') {
            execute(pending_line_);
            pending_line_.clear();
        } else if (c != '\n' && pending_line_.size() < max_line_length) {
            pending_line_.push_back(c);
        }
    }
}

void ControllerEmulation::execute(const std::string& line) {
    command_log_.push_back(line);
    if (line.empty()) {
        return;
    }
    const auto values = parameters(std::string_view(line).substr(1));
    const auto first = [&values] { return values.empty() ? 0L : values.front(); };
    switch (line.front()) {
    case ':':
        reply();
        break;
    case 'M': {
        const long speed = values.size() > 1 ? values[1] : 0;
        target_position_ = std::clamp(static_cast<double>(first() - offset_), 0.0,
                                      static_cast<double>(options_.travel_counts));
        speed_counts_per_s_ =
            std::abs(static_cast<double>(speed)) * counts_per_second_per_speed_unit;
        motion_ = speed_counts_per_s_ > 0 ? Motion::MoveTo : Motion::Idle;
        break;
    }
    case 'Q':
        speed_counts_per_s_ = static_cast<double>(first()) * counts_per_second_per_speed_unit;
        motion_ = speed_counts_per_s_ != 0 ? Motion::Run : Motion::Idle;
        break;
    case 'E':
        motion_ = Motion::Idle;
        break;
    case 'Z':
        offset_ = static_cast<int>(first() - std::lround(position_));
        break;
    default: // "k" and anything unknown: no reply, no motion
        break;
    }
}

void ControllerEmulation::reply() {
    output_ +=
        "`l" + std::to_string(reportedPosition()) + "`:" + std::to_string(inputValue()) + "`\r\n";
}

void ControllerEmulation::advance(double elapsed_ms) {
    if (elapsed_ms <= 0) {
        return;
    }
    const double step = speed_counts_per_s_ * elapsed_ms / 1000.0;
    const double far_end = options_.travel_counts;
    switch (motion_) {
    case Motion::Idle:
        break;
    case Motion::MoveTo:
        if (std::abs(target_position_ - position_) <= step) {
            position_ = target_position_;
            motion_ = Motion::Idle;
        } else {
            position_ += target_position_ > position_ ? step : -step;
        }
        break;
    case Motion::Run:
        // A run keeps pushing against the end of travel until it is stopped.
        position_ = std::clamp(position_ + step, 0.0, far_end);
        break;
    }
}

std::string ControllerEmulation::takeOutput() {
    std::string taken;
    taken.swap(output_);
    return taken;
}

void ControllerEmulation::setCollimatorLens(bool fitted) {
    collimator_lens_ = fitted;
}

void ControllerEmulation::setMountPosition(MountPosition position) {
    mount_ = position;
}

int ControllerEmulation::reportedPosition() const {
    return static_cast<int>(std::lround(position_)) + offset_;
}

int ControllerEmulation::inputValue() const {
    int value = 15;
    if (endStopActive()) {
        value &= ~1;
    }
    if (collimator_lens_) {
        value &= ~2;
    }
    if (mount_ == MountPosition::Long) {
        value &= ~4;
    }
    if (mount_ == MountPosition::Short) {
        value &= ~8;
    }
    return value;
}

double ControllerEmulation::velocityCountsPerSecond() const {
    switch (motion_) {
    case Motion::Idle:
        return 0.0;
    case Motion::MoveTo:
        return target_position_ > position_ ? speed_counts_per_s_ : -speed_counts_per_s_;
    case Motion::Run:
        return speed_counts_per_s_;
    }
    return 0.0;
}

} // namespace korvane
