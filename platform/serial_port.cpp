/*
 * Default serial line behaviour: choosing by name keeps only its port number, and exchanging is
 * not supported.
 */
#include "platform/serial_port.h"

#include "platform/port_names.h"

namespace korvane {

void SerialPort::selectPort(const std::string& name) {
    // A name without a port number leaves the current number as it was.
    if (const auto number = portNumberOf(name)) {
        setPortNumber(*number);
    }
}

std::optional<std::string> SerialPort::exchange(const std::string&, std::string_view, int,
                                                const std::function<bool(std::string_view)>&) {
    return std::nullopt;
}

} // namespace korvane
