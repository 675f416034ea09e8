#pragma once

#include "platform/serial_port.h"

#include <QObject>
#include <QSerialPort>

#include <map>
#include <optional>

namespace korvane {

// The serial line over QSerialPort: 57600 baud, 8 data bits, no parity, 1 stop bit,
// no flow control, DTR and RTS off. Port names are the serial devices present, or the
// devices given on the command line when there are any.
class QtSerialPort : public QObject, public SerialPort {
  public:
    // `fixed_devices`: device paths that replace the discovered list (empty: discover).
    explicit QtSerialPort(std::vector<std::string> fixed_devices = {});
    ~QtSerialPort() override;

    std::vector<std::string> portNames() const override;
    int portNumber() const override;
    void setPortNumber(int number) override;
    void selectPort(const std::string& name) override;
    bool discoversPorts() const override { return fixed_devices_.empty(); }
    bool open() override;
    void close() override;
    bool isOpen() const override;
    std::string lastError() const override { return last_error_; }
    std::optional<std::string>
    exchange(const std::string& name, std::string_view request, int timeout_ms,
             const std::function<bool(std::string_view received)>& enough) override;
    void writeText(std::string_view text) override;
    std::string readBuffered() override;
    void setReceiveHandler(std::function<void()> handler) override;
    void setLinkLostHandler(std::function<void()> handler) override;

    // The device path that the current port number stands for, if any.
    std::optional<std::string> devicePath() const;
    std::string currentPortName() const override;

  private:
    void handleError(QSerialPort::SerialPortError error);
    // The device path of a port name from the list.
    std::string pathOf(const std::string& name) const;
    // Closes without treating what the port reports on the way as link loss.
    void closeQuietly();

    std::vector<std::string> fixed_devices_;
    int port_number_;
    std::optional<std::string> selected_name_; // chosen by name; a number set later replaces it
    std::string last_error_;
    // Maker, product and serial number of the USB adapter first opened at each path: a
    // different adapter appearing there later is not our controller.
    std::map<std::string, std::string> adapter_at_path_;
    QSerialPort port_;
    std::function<void()> receive_handler_;
    std::function<void()> link_lost_handler_;
    bool configuring_ = false;  // errors are expected and answered by open() or close()
    bool loss_pending_ = false; // lost; the close and the link-lost call are on their way
    int session_ = 0;           // tells a deferred close whether its port is still the current one
};

} // namespace korvane
