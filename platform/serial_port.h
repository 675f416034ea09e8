#pragma once

#include <functional>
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

    // Opens the port with the current number; false when it is absent or cannot be opened.
    virtual bool open() = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;

    // Writes the text in one piece; does nothing while the port is not open.
    virtual void writeText(std::string_view text) = 0;
    // Everything received and not read yet.
    virtual std::string readBuffered() = 0;

    virtual void setReceiveHandler(std::function<void()> handler) = 0;
    // Called once when an open port is lost (device unplugged, driver error); the port is then closed.
    virtual void setLinkLostHandler(std::function<void()> handler) = 0;
};

} // namespace korvane
