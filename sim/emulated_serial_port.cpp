#include "sim/emulated_serial_port.h"

#include "platform/port_names.h"

#include <QTimer>

namespace korvane {

EmulatedSerialPort::EmulatedSerialPort(ControllerEmulation& controller, std::string name)
    : controller_(controller), name_(std::move(name)) {}

std::vector<std::string> EmulatedSerialPort::portNames() const {
    return {name_};
}

bool EmulatedSerialPort::open() {
    open_ = plugged_ && portNumberOf(name_) == port_number_;
    return open_;
}

void EmulatedSerialPort::writeText(std::string_view text) {
    if (!open_) {
        return;
    }
    controller_.receive(text);
    const std::string reply = controller_.takeOutput();
    if (reply.empty()) {
        return;
    }
    received_ += reply;
    QTimer::singleShot(0, this, [this] {
        if (open_ && !received_.empty() && receive_handler_) {
            receive_handler_();
        }
    });
}

std::string EmulatedSerialPort::readBuffered() {
    std::string taken;
    taken.swap(received_);
    return taken;
}

void EmulatedSerialPort::setReceiveHandler(std::function<void()> handler) {
    receive_handler_ = std::move(handler);
}

void EmulatedSerialPort::setLinkLostHandler(std::function<void()> handler) {
    link_lost_handler_ = std::move(handler);
}

void EmulatedSerialPort::pullPlug() {
    plugged_ = false;
    if (!open_) {
        return;
    }
    open_ = false;
    received_.clear();
    if (link_lost_handler_) {
        link_lost_handler_();
    }
}

} // namespace korvane
