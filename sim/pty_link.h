#pragma once

#include "sim/controller_emulation.h"
#include "sim/piece_pacer.h"

#include <QElapsedTimer>
#include <QObject>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>
#include <string>

namespace korvane {

// Serves a controller emulation on a pseudo-terminal, so the program talks to it through
// its real serial layer. Simulated time follows the wall clock, scaled by `time_scale`.
// The program opens a symbolic link in a private folder that points at the current
// pseudo-terminal, so after the plug was pulled and put back it finds the controller under
// the same name, as it finds a USB adapter plugged back into the same socket.
class PtyLink : public QObject {
  public:
    // Pieces of output leave at least this far apart, as from a USB adapter's latency timer.
    static constexpr int piece_gap_ms = 2;

    explicit PtyLink(ControllerEmulation& controller, double time_scale = 1.0);
    ~PtyLink() override;

    bool isOpen() const { return master_fd_ >= 0; }
    // The device the program opens, such as /tmp/korvane-sim-AbCdEf/ttySIM0; the same for the
    // link's whole life. Empty when no private folder could be made.
    const std::string& devicePath() const { return device_path_; }
    // The controller vanishes, as when its USB adapter is pulled: the program sees the line
    // hang up, and the device path no longer exists.
    void closeMaster();
    // The adapter is plugged back in: a fresh pseudo-terminal behind the same device path and
    // the same controller, which kept its state. Does nothing while plugged in.
    void plugIn();
    // Brings simulated time up to the wall clock now.
    void catchUp();
    // Waits up to `wait_ms` for bytes from the program and answers them now, as a controller
    // on its own wire does, rather than when the event loop next looks at the line.
    void answerWaiting(int wait_ms);

  private:
    bool openTerminal();
    bool pointDevicePathAt(const std::string& terminal_path);
    void readFromProgram();
    void writeToProgram(const std::string& piece);

    ControllerEmulation& controller_;
    double time_scale_;
    QTemporaryDir folder_;
    std::string device_path_;
    int master_fd_ = -1;
    int slave_keepalive_fd_ = -1; // keeps the line up while the program reopens the port
    std::unique_ptr<QSocketNotifier> notifier_;
    PiecePacer pacer_;
    QElapsedTimer clock_;
    qint64 simulated_until_ms_ = 0;
    QTimer motion_timer_;
};

} // namespace korvane
