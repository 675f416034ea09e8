#include "sim/pty_link.h"

#include <cerrno>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace korvane {

namespace {
constexpr int motion_tick_ms = 20;
}

PtyLink::PtyLink(ControllerEmulation& controller, double time_scale)
    : controller_(controller), time_scale_(time_scale) {
    const int fd = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        return;
    }
    const char* name = (grantpt(fd) == 0 && unlockpt(fd) == 0) ? ptsname(fd) : nullptr;
    if (name == nullptr) {
        ::close(fd);
        return;
    }
    master_fd_ = fd;
    device_path_ = name;
    // Raw line: no echo and no translation of carriage returns, as on a real serial line.
    slave_keepalive_fd_ = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (slave_keepalive_fd_ >= 0) {
        termios settings{};
        if (tcgetattr(slave_keepalive_fd_, &settings) == 0) {
            cfmakeraw(&settings);
            tcsetattr(slave_keepalive_fd_, TCSANOW, &settings);
        }
    }
    notifier_ = std::make_unique<QSocketNotifier>(master_fd_, QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, [this] { readFromProgram(); });
    clock_.start();
    motion_timer_.setInterval(motion_tick_ms);
    connect(&motion_timer_, &QTimer::timeout, this, [this] { catchUp(); });
    motion_timer_.start();
}

PtyLink::~PtyLink() {
    closeMaster();
}

void PtyLink::closeMaster() {
    notifier_.reset();
    motion_timer_.stop();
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
    const auto now_ms = static_cast<qint64>(static_cast<double>(clock_.elapsed()) * time_scale_);
    controller_.advance(static_cast<double>(now_ms - simulated_until_ms_));
    simulated_until_ms_ = now_ms;
}

void PtyLink::readFromProgram() {
    char buffer[512];
    for (;;) {
        const ssize_t count = ::read(master_fd_, buffer, sizeof buffer);
        if (count > 0) {
            catchUp();
            controller_.receive(std::string_view(buffer, static_cast<std::size_t>(count)));
            continue;
        }
        if (count < 0 && errno == EINTR) {
            continue;
        }
        break; // EAGAIN: all read; the keep-alive descriptor prevents EIO hang-ups
    }
    flushToProgram();
}

void PtyLink::flushToProgram() {
    const std::string reply = controller_.takeOutput();
    std::size_t written = 0;
    while (written < reply.size()) {
        const ssize_t count = ::write(master_fd_, reply.data() + written, reply.size() - written);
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
