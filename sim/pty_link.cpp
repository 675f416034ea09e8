/*
 * Serves the controller emulation on a pseudo-terminal reached through a symbolic link at a fixed
 * path. The constructor starts the wall clock and a motion timer, and plugIn opens a
 * pseudo-terminal, points the link at it and watches the master side for input. Bytes read from
 * the master reach the controller after simulated time is caught up, and the controller's output
 * pieces go through the pacer, which writes them back to the master. closeMaster removes the
 * notifier, the queued pieces, the link and both descriptors; plugIn builds them again under the
 * same path.
 */
#include "sim/pty_link.h"

#include <QDir>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace korvane {

namespace {
// Wall-clock period of the timer that moves the actuator between reads from the program.
constexpr int motion_tick_ms = 20;
constexpr const char* device_name = "ttySIM0";
} // namespace

PtyLink::PtyLink(ControllerEmulation& controller, double time_scale)
    : controller_(controller), time_scale_(time_scale),
      folder_(QDir::tempPath() + QStringLiteral("/korvane-sim-XXXXXX")),
      pacer_([this](const std::string& piece) { writeToProgram(piece); }, piece_gap_ms) {
    // The clock starts at zero elapsed, matching simulated_until_ms_ = 0, so the first catchUp
    // advances only by the time passed since construction.
    clock_.start();
    // The controller has its own supply: it keeps moving while its adapter is unplugged.
    motion_timer_.setInterval(motion_tick_ms);
    connect(&motion_timer_, &QTimer::timeout, this, [this] { catchUp(); });
    motion_timer_.start();
    // Without a private folder device_path_ stays empty and plugIn never opens a terminal, but the
    // motion timer still runs.
    if (!folder_.isValid()) {
        return;
    }
    device_path_ = folder_.filePath(QString::fromLatin1(device_name)).toStdString();
    plugIn();
}

PtyLink::~PtyLink() {
    closeMaster();
}

void PtyLink::plugIn() {
    if (isOpen() || device_path_.empty()) {
        return;
    }
    if (!openTerminal()) {
        return;
    }
    notifier_ = std::make_unique<QSocketNotifier>(master_fd_, QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, [this] { readFromProgram(); });
}

bool PtyLink::openTerminal() {
    const int fd = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        return false;
    }
    // ptsname is asked only after the slave is granted and unlocked; any failure gives an empty
    // path, and the master is then closed.
    const char* name = (grantpt(fd) == 0 && unlockpt(fd) == 0) ? ptsname(fd) : nullptr;
    const std::string terminal_path = name != nullptr ? name : "";
    if (terminal_path.empty() || !pointDevicePathAt(terminal_path)) {
        ::close(fd);
        return false;
    }
    master_fd_ = fd;
    // Raw line: no echo and no translation of carriage returns, as on a real serial line.
    slave_keepalive_fd_ = ::open(terminal_path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    // If the keep-alive slave cannot be opened the link still counts as open, only without the raw
    // settings.
    if (slave_keepalive_fd_ >= 0) {
        termios settings{};
        if (tcgetattr(slave_keepalive_fd_, &settings) == 0) {
            cfmakeraw(&settings);
            tcsetattr(slave_keepalive_fd_, TCSANOW, &settings);
        }
    }
    return true;
}

bool PtyLink::pointDevicePathAt(const std::string& terminal_path) {
    // A new link renamed over the old name: whoever opens the name finds a whole link.
    const std::string fresh_link = device_path_ + ".new";
    ::unlink(fresh_link.c_str());
    if (::symlink(terminal_path.c_str(), fresh_link.c_str()) != 0) {
        return false;
    }
    if (::rename(fresh_link.c_str(), device_path_.c_str()) != 0) {
        ::unlink(fresh_link.c_str());
        return false;
    }
    return true;
}

void PtyLink::closeMaster() {
    notifier_.reset();
    pacer_.clear();
    if (!device_path_.empty()) {
        ::unlink(device_path_.c_str());
    }
    if (slave_keepalive_fd_ >= 0) {
        ::close(slave_keepalive_fd_);
        slave_keepalive_fd_ = -1;
    }
    if (master_fd_ >= 0) {
        ::close(master_fd_);
        master_fd_ = -1;
    }
}

void PtyLink::catchUp() {
    // Example: with time_scale 2 and 1500 ms elapsed, now_ms is 3000; the controller advances by
    // 3000 minus the total given so far. Storing the truncated total, not adding steps, keeps
    // truncation from accumulating.
    const auto now_ms = static_cast<qint64>(static_cast<double>(clock_.elapsed()) * time_scale_);
    controller_.advance(static_cast<double>(now_ms - simulated_until_ms_));
    simulated_until_ms_ = now_ms;
}

void PtyLink::answerWaiting(int wait_ms) {
    if (!isOpen()) {
        return;
    }
    // Polls only the master; on timeout or error the bytes are left for the notifier.
    pollfd line{master_fd_, POLLIN, 0};
    if (::poll(&line, 1, wait_ms) > 0 && (line.revents & POLLIN) != 0) {
        readFromProgram();
    }
}

void PtyLink::readFromProgram() {
    char buffer[512];
    for (;;) {
        const ssize_t count = ::read(master_fd_, buffer, sizeof buffer);
        if (count > 0) {
            // Time is caught up before each chunk, so a command starts from where the motion
            // stands when it is read.
            catchUp();
            controller_.receive(std::string_view(buffer, static_cast<std::size_t>(count)));
            continue;
        }
        if (count < 0 && errno == EINTR) {
            continue;
        }
        break; // EAGAIN: all read; the keep-alive descriptor prevents EIO hang-ups
    }
    // Runs once the line is drained: the pieces of every reply the chunks produced go to the pacer
    // together.
    pacer_.send(controller_.takeOutputPieces());
}

void PtyLink::writeToProgram(const std::string& piece) {
    std::size_t written = 0;
    // Stops if the master was closed meanwhile; a partial write resumes from the first unwritten
    // byte.
    while (master_fd_ >= 0 && written < piece.size()) {
        const ssize_t count = ::write(master_fd_, piece.data() + written, piece.size() - written);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            break; // the program is not reading; a status reply may be dropped, as on a real line
        }
        written += static_cast<std::size_t>(count);
    }
}

} // namespace korvane
