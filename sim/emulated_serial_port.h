#pragma once

#include "common/constants.h"
#include "platform/serial_port.h"
#include "sim/controller_emulation.h"

#include <QObject>

namespace korvane {

// A serial port wired straight to a controller emulation in memory, for tests that drive
// simulated time themselves. Replies arrive through the event loop, as from a real port.
class EmulatedSerialPort : public QObject, public SerialPort {
  public:
    explicit EmulatedSerialPort(ControllerEmulation& controller, std::string name = "ttySIM1");

    std::vector<std::string> portNames() const override;
    int portNumber() const override { return port_number_; }
    void setPortNumber(int number) override { port_number_ = number; }
    bool open() override;
    void close() override { open_ = false; }
    bool isOpen() const override { return open_; }
    void writeText(std::string_view text) override;
    std::string readBuffered() override;
    void setReceiveHandler(std::function<void()> handler) override;
    void setLinkLostHandler(std::function<void()> handler) override;

    // The cable is pulled: the port closes and the link-lost handler runs.
    void pullPlug();

  private:
    ControllerEmulation& controller_;
    std::string name_;
    int port_number_ = DefaultPortNumber;
    bool open_ = false;
    bool plugged_ = true;
    std::string received_;
    std::function<void()> receive_handler_;
    std::function<void()> link_lost_handler_;
};

} // namespace korvane
