#pragma once

#include <QObject>
#include <QSocketNotifier>

#include <functional>
#include <memory>

namespace korvane {

// SIGTERM, SIGINT and SIGHUP end the program the way its own shut-down does: the first one is
// handed to `on_signal` on the event loop (a signal handler may do almost nothing itself); a
// second one, while that shut-down is under way or stuck, ends the process at once.
class TerminationSignals : public QObject {
  public:
    explicit TerminationSignals(std::function<void(int signal_number)> on_signal);
    ~TerminationSignals() override;

    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

  private:
    std::function<void(int)> on_signal_;
    std::unique_ptr<QSocketNotifier> notifier_;
};

} // namespace korvane
