/*
 * Fakes a serial port from a script. Probes answer from a map, writes are kept only while the port
 * is open, and received text waits in a buffer until it is read. A lost link closes the port and
 * reports it once.
 */
#include "platform/doubles/fake_serial_port.h"

namespace korvane {

void FakeSerialPort::selectPort(const std::string& name) {
    selected.push_back(name);
    SerialPort::selectPort(name);
}

std::optional<std::string> FakeSerialPort::exchange(const std::string& name, std::string_view, int,
                                                    const std::function<bool(std::string_view)>&) {
    probed.push_back(name);
    const auto answer = answers.find(name);
    if (answer == answers.end()) {
        // A probed name with no scripted answer replies with empty text rather than none.
        return std::string();
    }
    return answer->second;
}

bool FakeSerialPort::open() {
    ++open_attempts;
    open_ = open_succeeds;
    return open_;
}

void FakeSerialPort::writeText(std::string_view text) {
    if (open_) {
        written.emplace_back(text);
    }
}

std::string FakeSerialPort::readBuffered() {
    std::string taken;
    // Swapping hands over everything received so far and leaves the buffer empty for the next
    // delivery.
    taken.swap(buffer_);
    return taken;
}

void FakeSerialPort::deliver(const std::string& text) {
    buffer_ += text;
    if (receive_handler_) {
        receive_handler_();
    }
}

void FakeSerialPort::loseLink() {
    if (!open_) {
        return;
    }
    open_ = false;
    if (link_lost_handler_) {
        link_lost_handler_();
    }
}

} // namespace korvane
