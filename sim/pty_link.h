#pragma once

#include "sim/controller_emulation.h"

#include <QElapsedTimer>
#include <QObject>
#include <QSocketNotifier>
#include <QTimer>

#include <memory>
#include <string>

namespace korvane {

// Serves a controller emulation on a pseudo-terminal, so the program talks to it through
// its real serial layer. Simulated time follows the wall clock, scaled by `time_scale`.
class PtyLink : public QObject {
  public:
    explicit PtyLink(ControllerEmulation& controller, double time_scale = 1.0);
    ~PtyLink() override;

    bool isOpen() const { return master_fd_ >= 0; }
    // The device the program opens, such as /dev/pts/4; empty when the link could not be made.
    const std::string& devicePath() const { return device_path_; }
    // The controller vanishes, as when its USB adapter is pulled.
    void closeMaster();
    // Brings simulated time up to the wall clock now.
    void catchUp();

  private:
    void readFromProgram();
    void flushToProgram();

    ControllerEmulation& controller_;
    double time_scale_;
    int master_fd_ = -1;
    int slave_keepalive_fd_ = -1; // keeps the line up while the program reopens the port
    std::string device_path_;
    std::unique_ptr<QSocketNotifier> notifier_;
    QElapsedTimer clock_;
    qint64 simulated_until_ms_ = 0;
    QTimer motion_timer_;
};

} // namespace korvane
