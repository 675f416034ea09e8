/*
 * Relays Unix-socket connections on one background thread. It listens on socket_path_ and, for
 * each accepted client, opens a connection to server_socket_path_ and copies bytes both ways.
 * Callers drive it through command(), which posts a Command under mutex_, wakes the thread with a
 * byte on the wake_ pipe, and blocks until the thread has applied it. Only that thread touches
 * listener_, pairs_ and accepting_. Open listens and accepts. OpenSilent listens but never
 * accepts, so clients wait unanswered in the backlog. Cut closes everything, and Quit also ends
 * the thread.
 */
#include "tests/records/socket_relay.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace korvane {

namespace {

sockaddr_un addressOf(const std::string& path) {
    // Zeroing the address and copying at most size - 1 bytes keeps sun_path terminated.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    return address;
}

// A connected socket, or -1.
int connectTo(const std::string& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_un address = addressOf(path);
    // If socket() failed, fd is already -1 and is returned as it is.
    if (fd >= 0 &&
        ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool writeAll(int fd, const char* data, ssize_t size) {
    while (size > 0) {
        // MSG_NOSIGNAL turns a write to a closed peer into an error instead of a SIGPIPE that
        // would end the test process.
        const ssize_t written = ::send(fd, data, static_cast<size_t>(size), MSG_NOSIGNAL);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        // A zero or failed write ends the relay of that pair.
        if (written <= 0) {
            return false;
        }
        data += written;
        size -= written;
    }
    return true;
}

} // namespace

SocketRelay::SocketRelay(std::string socket_path, std::string server_socket_path)
    : socket_path_(std::move(socket_path)), server_socket_path_(std::move(server_socket_path)) {
    // The thread starts only if the pipe was made; otherwise every command reports that the thread
    // could not start.
    if (::pipe2(wake_, O_CLOEXEC) == 0) {
        thread_ = std::thread([this] { run(); });
    }
}

SocketRelay::~SocketRelay() {
    if (thread_.joinable()) {
        // Quit makes run() return, so the join cannot hang on the poll.
        command(Command::Quit);
        thread_.join();
    }
    for (int fd : wake_) {
        if (fd >= 0) {
            ::close(fd);
        }
    }
}

std::string SocketRelay::open() {
    return command(Command::Open);
}

std::string SocketRelay::openSilent() {
    return command(Command::OpenSilent);
}

void SocketRelay::cut() {
    command(Command::Cut);
}

std::string SocketRelay::command(Command command) {
    if (!thread_.joinable()) {
        return "the relay's thread could not be started";
    }
    std::unique_lock lock(mutex_);
    pending_ = command;
    done_ = false;
    // The error is cleared first, so a command never returns the previous command's error.
    error_.clear();
    const char wake = 1;
    // If the wake byte cannot be written, this returns without waiting, since the thread would
    // never answer.
    if (::write(wake_[1], &wake, 1) != 1) {
        return std::string("the relay cannot be woken: ") + std::strerror(errno);
    }
    // wait releases mutex_, so run() can take it and apply the command.
    done_changed_.wait(lock, [this] { return done_; });
    return error_;
}

void SocketRelay::apply(Command command) {
    // Every command starts by closing everything, so a second Open drops existing pairs and binds
    // afresh.
    closeAll();
    if (command != Command::Open && command != Command::OpenSilent) {
        return;
    }
    listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_un address = addressOf(socket_path_);
    // bind fails if the socket file still exists; closeAll unlinks it, so the next Open can bind.
    // errno describes whichever of the three calls failed.
    if (listener_ < 0 ||
        ::bind(listener_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, 16) != 0) {
        error_ = socket_path_ + ": " + std::strerror(errno);
        closeAll();
        return;
    }
    // With OpenSilent, connections complete in the kernel's backlog but are never accepted or
    // relayed.
    accepting_ = command == Command::Open;
}

void SocketRelay::closeAll() {
    for (const Pair& pair : pairs_) {
        ::close(pair.client);
        ::close(pair.server);
    }
    pairs_.clear();
    if (listener_ >= 0) {
        ::close(listener_);
        ::unlink(socket_path_.c_str());
        listener_ = -1;
    }
    accepting_ = false;
}

// When the server cannot be reached, the client is closed at once and sees its connection end.
void SocketRelay::accept() {
    const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) {
        return;
    }
    const int server = connectTo(server_socket_path_);
    if (server < 0) {
        ::close(client);
        return;
    }
    pairs_.push_back({client, server});
}

bool SocketRelay::pass(int from, int to) {
    char buffer[16384];
    // One recv per wakeup reads at most 16384 bytes; poll reports the rest on the next round.
    const ssize_t got = ::recv(from, buffer, sizeof buffer, 0);
    if (got < 0 && errno == EINTR) {
        return true;
    }
    // End of stream (0) or an error returns false, which closes the pair; EINTR keeps it.
    return got > 0 && writeAll(to, buffer, got);
}

void SocketRelay::run() {
    for (;;) {
        // The list is rebuilt each round because pairs_ and accepting_ change. Its order is the
        // wake pipe, then the listener if accepting, then client and server for each pair. The
        // indexing below relies on this order.
        std::vector<pollfd> fds{{wake_[0], POLLIN, 0}};
        if (accepting_) {
            fds.push_back({listener_, POLLIN, 0});
        }
        for (const Pair& pair : pairs_) {
            fds.push_back({pair.client, POLLIN, 0});
            fds.push_back({pair.server, POLLIN, 0});
        }
        // poll waits without a timeout, and a failure such as EINTR simply polls again.
        if (::poll(fds.data(), fds.size(), -1) < 0) {
            continue;
        }
        // A command takes priority. Other readiness in this round is ignored, and since poll
        // reports it again, it is handled next round.
        if (fds[0].revents != 0) {
            char wake = 0;
            [[maybe_unused]] const ssize_t woken = ::read(wake_[0], &wake, 1);
            // The command is applied under the lock, so command() reads done_ and error_ together.
            std::lock_guard lock(mutex_);
            const Command command = pending_;
            apply(command);
            done_ = true;
            done_changed_.notify_all();
            if (command == Command::Quit) {
                return;
            }
            continue;
        }
        // The listener's readiness is read before the pairs are rebuilt. The new pair is accepted
        // afterwards, so it is not matched against this round's fds.
        const bool knocked = accepting_ && fds[1].revents != 0;
        std::size_t at = accepting_ ? 2 : 1;
        std::vector<Pair> open;
        for (const Pair& pair : pairs_) {
            const short client = fds[at++].revents;
            const short server = fds[at++].revents;
            // If either direction fails, both ends are closed, so the other side sees the
            // disconnect too.
            const bool alive = (client == 0 || pass(pair.client, pair.server)) &&
                               (server == 0 || pass(pair.server, pair.client));
            if (alive) {
                open.push_back(pair);
            } else {
                ::close(pair.client);
                ::close(pair.server);
            }
        }
        pairs_ = std::move(open);
        if (knocked) {
            accept();
        }
    }
}

} // namespace korvane
