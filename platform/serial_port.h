#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvane {

// The actuator's serial line as the program sees it. Implementations deliver the
// receive event on the window thread.
class SerialPort {
  public:
    virtual ~SerialPort() = default;

    // Names of the serial ports present; the number after a name's first digit is its port number.
    virtual std::vector<std::string> portNames() const = 0;
    virtual int portNumber() const = 0;
    virtual void setPortNumber(int number) = 0;
    // Chooses the port of this name: two names may carry the same number (ttyS0, ttyUSB0).
    virtual void selectPort(const std::string& name);
    // Whether the names are the ports found on this computer rather than given by the operator.
    virtual bool discoversPorts() const { return false; }

    // Opens the port with the current number; false when it is absent or cannot be opened.
    virtual bool open() = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    // The port in use as the operator knows it: its device path where there is one, else its
    // number.
    virtual std::string currentPortName() const { return std::to_string(portNumber()); }
    // Why the last open() failed, in words for the operator.
    virtual std::string lastError() const { return {}; }

    // Opens the named port on its own, writes `request` and collects what arrives until
    // `enough` holds for it or `timeout_ms` passes; the port is closed again. None when the port
    // cannot be opened or this line cannot be asked.
    virtual std::optional<std::string>
    exchange(const std::string& name, std::string_view request, int timeout_ms,
             const std::function<bool(std::string_view received)>& enough);

    // Writes the text in one piece; does nothing while the port is not open.
    virtual void writeText(std::string_view text) = 0;
    // Everything received and not read yet.
    virtual std::string readBuffered() = 0;

    virtual void setReceiveHandler(std::function<void()> handler) = 0;
    // Called once when an open port is lost (device unplugged, driver error); the port is then
    // closed.
    virtual void setLinkLostHandler(std::function<void()> handler) = 0;
};

} // namespace korvane
