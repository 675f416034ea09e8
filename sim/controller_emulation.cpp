/*
 * Emulates a motion controller on a serial line: receive gathers bytes into lines that end in a
 * carriage return, and execute runs each line by its first character. advance moves the simulated
 * motor as time passes, and the carriage follows it through the backlash play. Replies to ':' are
 * built by statusText, then split, merged in pairs or garbled as the current faults say. They are
 * queued as pieces that takeOutput or takeOutputPieces hand out and empty. setFaults, powerCycle
 * and the setters change this state between calls.
 */
#include "sim/controller_emulation.h"

#include "actuator/wire_format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>

namespace korvane {

namespace {

// Parameters after the command letter, comma separated; unreadable ones count as 0.
std::vector<long> parameters(std::string_view text) {
    // Example: "100,abc,7" gives 100, 0, 7 and a trailing comma adds a 0. Empty text gives no
    // values at all. from_chars leaves the value at 0 when a field does not start with a number.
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

// Cuts a reply into the pieces the line hands over.
std::vector<std::string> splitReply(const std::string& reply, ReplySplit split, long reply_number) {
    switch (split) {
    case ReplySplit::None:
        break;
    case ReplySplit::EveryByte: {
        std::vector<std::string> pieces;
        for (const char c : reply) {
            pieces.emplace_back(1, c);
        }
        return pieces;
    }
    case ReplySplit::Cycling:
        if (reply.size() >= 2) {
            // The cut falls between 1 and size - 1, so both pieces are non-empty and it moves with
            // each reply. Example: a 10-byte reply is cut after 1 byte for reply 0, after 9 for
            // reply 8 and after 1 again for reply 9.
            const std::size_t cut = 1 + static_cast<std::size_t>(reply_number) % (reply.size() - 1);
            return {reply.substr(0, cut), reply.substr(cut)};
        }
        break;
    }
    return {reply};
}

char withTopBitSet(char c) {
    return static_cast<char>(static_cast<unsigned char>(c) | 0x80U);
}

char withLowBitFlipped(char c) {
    return static_cast<char>(static_cast<unsigned char>(c) ^ 0x01U);
}

} // namespace

ControllerEmulation::ControllerEmulation(Options options)
    : options_(options), position_(options.start_position), motor_position_(options.start_position),
      offset_(options.position_offset) {}

void ControllerEmulation::receive(std::string_view bytes) {
    for (const char c : bytes) {
        // A carriage return ends a line and runs it; line feeds are dropped. Bytes beyond 256 are
        // dropped too, but the truncated line still runs at its carriage return.
        if (c == '\r') {
            execute(pending_line_);
            pending_line_.clear();
        } else if (c != '\n' && pending_line_.size() < max_line_length) {
            pending_line_.push_back(c);
        }
    }
}

void ControllerEmulation::execute(const std::string& line) {
    // The log is capped: once it is full, the oldest half is dropped before the new line is added.
    // Empty lines are logged but do nothing.
    if (command_log_.size() >= kept_commands) {
        command_log_.erase(command_log_.begin(),
                           command_log_.begin() + static_cast<std::ptrdiff_t>(kept_commands / 2));
    }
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
        // The target is given in reported counts, so the offset is taken off; it is then held
        // within travel. A speed of 0 leaves the motor idle.
        target_position_ = std::clamp(static_cast<double>(first() - offset_), 0.0,
                                      static_cast<double>(options_.travel_counts));
        speed_counts_per_s_ = std::abs(static_cast<double>(speed)) * CountsPerSecondPerSpeedValue;
        motion_ = speed_counts_per_s_ > 0 ? Motion::MoveTo : Motion::Idle;
        break;
    }
    case 'Q':
        // Unlike M, the signed speed is kept, so a negative value runs toward 0.
        speed_counts_per_s_ = static_cast<double>(first()) * CountsPerSecondPerSpeedValue;
        motion_ = speed_counts_per_s_ != 0 ? Motion::Run : Motion::Idle;
        break;
    case 'E':
        motion_ = Motion::Idle;
        break;
    case 'Z':
        // Chosen so that the reported position equals the given value. Example: motor at 1000.4
        // and "Z500" give offset -500, so 500 is reported.
        offset_ = static_cast<int>(first() - std::lround(motor_position_));
        break;
    default: // "k" and anything unknown: no reply, no motion
        break;
    }
}

void ControllerEmulation::reply() {
    if (faults_.silent) {
        return;
    }
    // Counted from the last setFaults, which sets the cycling cut and the garble pattern.
    const long number = replies_since_faults_++;
    std::vector<std::string> pieces = splitReply(statusText(number), faults_.split, number);
    if (!faults_.merge_pairs) {
        release(std::move(pieces));
        return;
    }
    // With merging on, a reply is held until the next one comes. The new reply's first piece is
    // joined to the held reply's last piece, so two replies leave as one run.
    if (waiting_for_pair_.empty()) {
        waiting_for_pair_ = std::move(pieces);
        return;
    }
    std::vector<std::string> pair;
    pair.swap(waiting_for_pair_);
    pair.back() += pieces.front();
    pair.insert(pair.end(), std::make_move_iterator(pieces.begin() + 1),
                std::make_move_iterator(pieces.end()));
    release(std::move(pair));
}

std::string ControllerEmulation::statusText(long reply_number) const {
    std::string position = std::to_string(reportedPosition());
    std::string inputs = std::to_string(inputValue());
    // Every third reply, numbers 2, 5, 8 and so on, is garbled, alternating the field. Reply 2
    // sets the top bit of the position's last character, 5 flips the low bit of the inputs' last
    // character, and 8 is the position again.
    if (faults_.garble && reply_number % 3 == 2) {
        if ((reply_number / 3) % 2 == 0) {
            position.back() = withTopBitSet(position.back());
        } else {
            inputs.back() = withLowBitFlipped(inputs.back());
        }
    }
    return "`l" + position + "`:" + inputs + "`\r\n";
}

void ControllerEmulation::release(std::vector<std::string> pieces) {
    output_pieces_.insert(output_pieces_.end(), std::make_move_iterator(pieces.begin()),
                          std::make_move_iterator(pieces.end()));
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
        // In a move the step is never negative, because M stores the speed's magnitude. The last
        // step snaps to the target and ends the move.
        if (std::abs(target_position_ - motor_position_) <= step) {
            moveMotor(target_position_);
            motion_ = Motion::Idle;
        } else {
            moveMotor(motor_position_ + (target_position_ > motor_position_ ? step : -step));
        }
        break;
    case Motion::Run:
        // A run keeps pushing against the end of travel until it is stopped.
        moveMotor(std::clamp(motor_position_ + step, 0.0, far_end));
        break;
    }
}

// The carriage stays where it is while the motor turns within the play; beyond it, the motor
// drags the carriage along, on the high side by the play, on the low side not at all.
void ControllerEmulation::moveMotor(double position) {
    motor_position_ = position;
    // Example: with a play of 100 and the carriage at 0, the motor going to 150 drags the carriage
    // to 50. Back to 100 leaves it at 50, and on to 20 pulls it to 20.
    position_ = std::clamp(position_, motor_position_ - options_.backlash_counts, motor_position_);
}

void ControllerEmulation::setBacklashCounts(int counts) {
    // Negative counts become 0; the carriage is only clamped to the new play at the next motor
    // move.
    options_.backlash_counts = std::max(counts, 0);
}

std::string ControllerEmulation::takeOutput() {
    std::string taken;
    for (const std::string& piece : takeOutputPieces()) {
        taken += piece;
    }
    return taken;
}

std::vector<std::string> ControllerEmulation::takeOutputPieces() {
    std::vector<std::string> taken;
    // Swapping empties the queue, so each piece is handed out once.
    taken.swap(output_pieces_);
    return taken;
}

void ControllerEmulation::setFaults(const ControllerFaults& faults) {
    // Releases any reply held for merging before the new faults apply, so none is lost or merged
    // under the new setting.
    std::vector<std::string> waiting;
    waiting.swap(waiting_for_pair_);
    release(std::move(waiting));
    faults_ = faults;
    replies_since_faults_ = 0;
}

// Stops motion, restores the starting offset and drops a half-received line. The motor position,
// carriage and faults stay as they were.
void ControllerEmulation::powerCycle() {
    motion_ = Motion::Idle;
    speed_counts_per_s_ = 0.0;
    offset_ = options_.position_offset;
    pending_line_.clear();
}

void ControllerEmulation::setCollimatorLens(bool fitted) {
    collimator_lens_ = fitted;
}

void ControllerEmulation::setMountPosition(MountPosition position) {
    mount_ = position;
}

int ControllerEmulation::reportedPosition() const {
    return static_cast<int>(std::lround(motor_position_)) + offset_;
}

int ControllerEmulation::inputValue() const {
    // Starts with the four low bits set, and each condition present clears its own bit. Example:
    // lens fitted with the mount long gives 15 & ~2 & ~4 = 9.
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
        // A move's sign follows its direction. A run keeps its signed speed even while pushing
        // against an end, because advance never ends a run.
        return target_position_ > motor_position_ ? speed_counts_per_s_ : -speed_counts_per_s_;
    case Motion::Run:
        return speed_counts_per_s_;
    }
    return 0.0;
}

} // namespace korvane
