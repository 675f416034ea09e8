#include "sim/piece_pacer.h"

#include <iterator>

namespace korvane {

PiecePacer::PiecePacer(std::function<void(const std::string& piece)> sink, int gap_ms)
    : sink_(std::move(sink)) {
    gap_timer_.setSingleShot(true);
    // A coarse timer may fire early; the gap is a lower bound.
    gap_timer_.setTimerType(Qt::PreciseTimer);
    gap_timer_.setInterval(gap_ms);
    connect(&gap_timer_, &QTimer::timeout, this, [this] { sendNext(); });
}

void PiecePacer::send(std::vector<std::string> pieces) {
    waiting_.insert(waiting_.end(), std::make_move_iterator(pieces.begin()),
                    std::make_move_iterator(pieces.end()));
    if (!gap_timer_.isActive()) {
        sendNext();
    }
}

void PiecePacer::clear() {
    waiting_.clear();
}

void PiecePacer::sendNext() {
    if (waiting_.empty()) {
        return;
    }
    const std::string piece = std::move(waiting_.front());
    waiting_.pop_front();
    sink_(piece);
    // Started after the sink, so the gap counts from the moment the piece left.
    gap_timer_.start();
}

} // namespace korvane
