/*
 * On Unix, SIGTERM, SIGINT and SIGHUP are routed to the Qt event loop through a socket pair. The
 * handler writes the signal number as one byte, a QSocketNotifier on the read end wakes, and the
 * stored callback runs there with that byte. A second signal arriving before destruction ends the
 * process at once. The descriptors and the count are process-wide, shared by every instance.
 * Elsewhere the constructor only keeps the callback.
 */
#include "platform/termination_signals.h"

#include <csignal>

#ifdef Q_OS_UNIX
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace korvane {

#ifdef Q_OS_UNIX

namespace {

constexpr int handled_signals[] = {SIGTERM, SIGINT, SIGHUP};

// A signal handler reaches the program only through process-wide state: the write end of the
// pipe to the event loop and the count of signals seen.
int signal_pipe[2] = {-1, -1};
volatile std::sig_atomic_t signals_seen = 0;

extern "C" void onTerminationSignal(int signal_number) {
    // A second signal exits without waiting for the event loop, e.g. SIGINT (2) gives status 130,
    // the shell's code for death by that signal.
    if (signals_seen > 0) {
        _exit(128 + signal_number);
    }
    signals_seen = 1;
    // The handled signal numbers fit in one byte, and the reader hands that byte back as the
    // number.
    const unsigned char byte = static_cast<unsigned char>(signal_number);
    [[maybe_unused]] const ssize_t written = ::write(signal_pipe[1], &byte, 1);
}

} // namespace

TerminationSignals::TerminationSignals(std::function<void(int signal_number)> on_signal)
    : on_signal_(std::move(on_signal)) {
    // On failure there is no notifier and no handler is installed, so the signals keep their
    // default actions and the destructor does nothing.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signal_pipe) != 0) {
        return;
    }
    notifier_ = std::make_unique<QSocketNotifier>(signal_pipe[0], QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, [this] {
        unsigned char byte = 0;
        if (::read(signal_pipe[0], &byte, 1) == 1 && on_signal_) {
            on_signal_(byte);
        }
    });
    struct sigaction action {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    // Calls interrupted by the signal resume instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    for (const int signal_number : handled_signals) {
        ::sigaction(signal_number, &action, nullptr);
    }
}

TerminationSignals::~TerminationSignals() {
    if (!notifier_) {
        return;
    }
    // Default actions come back before the descriptors close, so a late signal cannot write to a
    // closed one.
    for (const int signal_number : handled_signals) {
        std::signal(signal_number, SIG_DFL);
    }
    notifier_.reset();
    ::close(signal_pipe[0]);
    ::close(signal_pipe[1]);
    signal_pipe[0] = signal_pipe[1] = -1;
    signals_seen = 0;
}

#else

// Other systems end the program through their own means.
TerminationSignals::TerminationSignals(std::function<void(int)> on_signal)
    : on_signal_(std::move(on_signal)) {}

TerminationSignals::~TerminationSignals() = default;

#endif

} // namespace korvane
