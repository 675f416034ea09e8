#pragma once

#include "common/constants.h"
#include "platform/serial_port.h"

#include <map>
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
    bool discovers = true;
    std::string open_error = "no such device";
    std::vector<std::string> selected;          // names chosen with selectPort, in order
    std::map<std::string, std::string> answers; // what a port answers a probe with
    std::vector<std::string> probed;            // names asked, in order

    std::vector<std::string> portNames() const override { return names; }
    int portNumber() const override { return port_number_; }
    void setPortNumber(int number) override { port_number_ = number; }
    void selectPort(const std::string& name) override;
    bool discoversPorts() const override { return discovers; }
    std::string lastError() const override { return open_succeeds ? std::string() : open_error; }
    std::optional<std::string>
    exchange(const std::string& name, std::string_view request, int timeout_ms,
             const std::function<bool(std::string_view received)>& enough) override;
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
