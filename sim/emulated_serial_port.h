#pragma once

#include "common/constants.h"
#include "platform/serial_port.h"
#include "sim/controller_emulation.h"

#include <QObject>

#include <deque>

namespace korvane {

// A serial port wired straight to a controller emulation in memory, for tests that drive
// simulated time themselves. Replies arrive through the event loop, as from a real port: each
// piece the line hands over (see ControllerFaults) in its own receive event, one per pass of
// the loop, so a program that reads in every receive event sees a split reply as separate reads.
class EmulatedSerialPort : public QObject, public SerialPort {
  public:
    explicit EmulatedSerialPort(ControllerEmulation& controller, std::string name = "ttySIM1");

    std::vector<std::string> portNames() const override;
    int portNumber() const override { return port_number_; }
    void setPortNumber(int number) override { port_number_ = number; }
    bool open() override;
    void close() override;
    bool isOpen() const override { return open_; }
    void writeText(std::string_view text) override;
    std::string readBuffered() override;
    void setReceiveHandler(std::function<void()> handler) override;
    void setLinkLostHandler(std::function<void()> handler) override;

    // The cable is pulled: the port closes, what was on its way is lost and the link-lost
    // handler runs. The port cannot be opened until plugBackIn().
    void pullPlug();
    // The cable is plugged back in; the program opens the port again itself.
    void plugBackIn();

  private:
    void scheduleDelivery();
    void deliverNextPiece();

    ControllerEmulation& controller_;
    std::string name_;
    int port_number_ = DefaultPortNumber;
    bool open_ = false;
    bool plugged_ = true;
    bool delivery_scheduled_ = false;
    std::deque<std::string> pieces_on_the_way_;
    std::string received_;
    std::function<void()> receive_handler_;
    std::function<void()> link_lost_handler_;
};

} // namespace korvane
