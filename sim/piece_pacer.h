#pragma once

#include <QObject>
#include <QTimer>

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace korvane {

// Hands pieces of output to a sink one at a time, in order, each at least `gap_ms` after the
// one before: a USB serial adapter sends what it has gathered whenever its latency timer runs
// out (every 1 to 16 ms), so a reply reaches the program in as many reads as it has pieces.
class PiecePacer : public QObject {
  public:
    PiecePacer(std::function<void(const std::string& piece)> sink, int gap_ms);

    // Queues the pieces; the first leaves at once when the gap since the last one has passed.
    void send(std::vector<std::string> pieces);
    // Drops the pieces not sent yet.
    void clear();
    std::size_t waiting() const { return waiting_.size(); }

  private:
    void sendNext();

    std::function<void(const std::string&)> sink_;
    std::deque<std::string> waiting_;
    QTimer gap_timer_;
};

} // namespace korvane
