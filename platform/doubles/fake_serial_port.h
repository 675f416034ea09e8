#pragma once

#include "common/constants.h"
#include "platform/serial_port.h"

#include <string>
#include <vector>

namespace korvane {

// A serial port for tests: records what is written and delivers scripted replies at once.
class FakeSerialPort : public SerialPort {
  public:
    std::vector<std::string> names;
    bool open_succeeds = true;
    std::vector<std::string> written; // one entry per write
    int open_attempts = 0;

    std::vector<std::string> portNames() const override { return names; }
    int portNumber() const override { return port_number_; }
    void setPortNumber(int number) override { port_number_ = number; }
    bool open() override;
    void close() override { open_ = false; }
    bool isOpen() const override { return open_; }
    void writeText(std::string_view text) override;
    std::string readBuffered() override;
    void setReceiveHandler(std::function<void()> handler) override {
        receive_handler_ = std::move(handler);
    }
    void setLinkLostHandler(std::function<void()> handler) override {
        link_lost_handler_ = std::move(handler);
    }

    // The controller sends `text`; the receive event runs before this returns.
    void deliver(const std::string& text);
    // The port vanishes.
    void loseLink();

  private:
    int port_number_ = DefaultPortNumber;
    bool open_ = false;
    std::string buffer_;
    std::function<void()> receive_handler_;
    std::function<void()> link_lost_handler_;
};

} // namespace korvane
