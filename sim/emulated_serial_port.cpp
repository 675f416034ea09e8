/*
 * Connects the program's serial interface to an in-memory controller emulation. writeText hands
 * bytes straight to the controller, then queues the output pieces it produced; each piece is
 * delivered in its own zero-delay timer event, appended to the read buffer and announced through
 * the receive handler. Closing, or pulling the plug, drops both the queued pieces and the unread
 * buffer.
 */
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
    // Opens only while plugged in and only when the number portNumberOf derives from the name
    // equals the selected port number.
    open_ = plugged_ && portNumberOf(name_) == port_number_;
    return open_;
}

void EmulatedSerialPort::close() {
    open_ = false;
    pieces_on_the_way_.clear();
    received_.clear();
}

void EmulatedSerialPort::writeText(std::string_view text) {
    if (!open_) {
        return;
    }
    controller_.receive(text);
    for (std::string& piece : controller_.takeOutputPieces()) {
        pieces_on_the_way_.push_back(std::move(piece));
    }
    scheduleDelivery();
}

void EmulatedSerialPort::scheduleDelivery() {
    // At most one delivery event is pending at a time; each delivered piece schedules the next
    // one.
    if (delivery_scheduled_ || pieces_on_the_way_.empty()) {
        return;
    }
    delivery_scheduled_ = true;
    QTimer::singleShot(0, this, [this] { deliverNextPiece(); });
}

void EmulatedSerialPort::deliverNextPiece() {
    delivery_scheduled_ = false;
    // A close between scheduling and delivery leaves this event with nothing to deliver.
    if (!open_ || pieces_on_the_way_.empty()) {
        return;
    }
    received_ += pieces_on_the_way_.front();
    pieces_on_the_way_.pop_front();
    if (receive_handler_) {
        receive_handler_();
    }
    scheduleDelivery();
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
    close();
    if (link_lost_handler_) {
        link_lost_handler_();
    }
}

void EmulatedSerialPort::plugBackIn() {
    plugged_ = true;
}

} // namespace korvane
