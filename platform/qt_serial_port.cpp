#include "platform/qt_serial_port.h"

#include "common/constants.h"
#include "platform/port_names.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QMetaObject>
#include <QSerialPortInfo>
#include <QtGlobal>

#include <algorithm>
#include <exception>
#include <utility>

namespace korvane {

namespace {

constexpr qint32 kBaudRate = 57600;

// Errors that mean the device behind an open port has gone. A tty that hangs up shows up as
// ReadError in Qt 6.4 (repeated for as long as the port stays open), so it counts as loss too.
bool meansLinkLost(QSerialPort::SerialPortError error) {
    switch (error) {
    case QSerialPort::ReadError:
    case QSerialPort::WriteError:
    case QSerialPort::ResourceError:
    case QSerialPort::PermissionError:
    case QSerialPort::DeviceNotFoundError:
        return true;
    default:
        return false;
    }
}

// Handlers belong to the rest of the program; an exception must not unwind through Qt's loop.
void callHandler(const std::function<void()>& handler, const char* what) {
    if (!handler) {
        return;
    }
    try {
        handler();
    } catch (const std::exception& e) {
        qCritical("Serial port %s handler failed: %s", what, e.what());
    } catch (...) {
        qCritical("Serial port %s handler failed", what);
    }
}

// Maker, product and serial number of the USB adapter at a device path; empty for a port that is
// not a USB adapter (or that tells nothing of itself).
std::string adapterIdentity(const QString& path) {
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        if (info.systemLocation() != path || !info.hasVendorIdentifier()) {
            continue;
        }
        return QStringLiteral("%1:%2:%3")
            .arg(info.vendorIdentifier(), 4, 16, QLatin1Char('0'))
            .arg(info.productIdentifier(), 4, 16, QLatin1Char('0'))
            .arg(info.serialNumber())
            .toStdString();
    }
    return {};
}

void configureLine(QSerialPort& port) {
    port.setBaudRate(kBaudRate);
    port.setDataBits(QSerialPort::Data8);
    port.setParity(QSerialPort::NoParity);
    port.setStopBits(QSerialPort::OneStop);
    port.setFlowControl(QSerialPort::NoFlowControl);
}

} // namespace

QtSerialPort::QtSerialPort(std::vector<std::string> fixed_devices)
    : fixed_devices_(std::move(fixed_devices)), port_number_(DefaultPortNumber), port_(this) {
    connect(&port_, &QSerialPort::readyRead, this,
            [this] { callHandler(receive_handler_, "receive"); });
    connect(&port_, &QSerialPort::errorOccurred, this, &QtSerialPort::handleError);
}

QtSerialPort::~QtSerialPort() {
    // The port's own destructor may still report errors; nothing here should hear them.
    disconnect(&port_, nullptr, this, nullptr);
    if (port_.isOpen()) {
        port_.close();
    }
}

std::vector<std::string> QtSerialPort::portNames() const {
    if (!fixed_devices_.empty()) {
        return fixed_devices_;
    }
    std::vector<std::string> names;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        names.push_back(info.portName().toStdString());
    }
    return names;
}

int QtSerialPort::portNumber() const {
    return port_number_;
}

void QtSerialPort::setPortNumber(int number) {
    port_number_ = number;
    selected_name_.reset();
}

void QtSerialPort::selectPort(const std::string& name) {
    port_number_ = portNumberOf(name).value_or(port_number_);
    selected_name_ = name;
}

std::string QtSerialPort::pathOf(const std::string& name) const {
    if (!fixed_devices_.empty()) {
        return name;
    }
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        if (info.portName().toStdString() == name) {
            return info.systemLocation().toStdString();
        }
    }
    return name;
}

std::optional<std::string> QtSerialPort::devicePath() const {
    std::optional<std::string> path;
    if (selected_name_) {
        return pathOf(*selected_name_);
    }
    if (!fixed_devices_.empty()) {
        for (const std::string& device : fixed_devices_) {
            if (portNumberOf(device) == port_number_) {
                path = device;
            }
        }
        return path;
    }
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        if (portNumberOf(info.portName().toStdString()) == port_number_) {
            path = info.systemLocation().toStdString();
        }
    }
    return path;
}

std::string QtSerialPort::currentPortName() const {
    return devicePath().value_or(std::to_string(port_number_));
}

bool QtSerialPort::open() {
    close();
    const std::optional<std::string> path = devicePath();
    if (!path || path->empty()) {
        last_error_ = path ? "the device name is empty"
                           : "there is no serial port with number " + std::to_string(port_number_);
        return false;
    }
    const QString location = QString::fromStdString(*path);
    // While an adapter is unplugged this runs several times a second: answer a missing device
    // before asking the system for every port it knows.
    if (!QFileInfo::exists(location)) {
        last_error_ = *path + ": No such file or directory";
        return false;
    }
    const std::string adapter = adapterIdentity(location);
    if (const auto known = adapter_at_path_.find(*path);
        known != adapter_at_path_.end() && !adapter.empty() && known->second != adapter) {
        last_error_ = *path + ": another USB adapter (" + adapter + ") stands there now";
        return false;
    }
    port_.setPortName(location);
    configureLine(port_);

    // Errors while opening and configuring are answered by the return value, not as link loss.
    configuring_ = true;
    const bool opened = port_.open(QIODevice::ReadWrite);
    if (opened) {
        // Lines without modem signals (pseudo-terminals) refuse these; the actuator ignores them.
        port_.setDataTerminalReady(false);
        port_.setRequestToSend(false);
    }
    configuring_ = false;
    if (!opened) {
        last_error_ = *path + ": " + port_.errorString().toStdString();
        port_.clearError();
        return false;
    }
    port_.clearError();
    if (!adapter.empty()) {
        adapter_at_path_.emplace(*path, adapter);
    }
    last_error_.clear();
    ++session_;
    loss_pending_ = false;
    return true;
}

void QtSerialPort::close() {
    ++session_;
    loss_pending_ = false;
    closeQuietly();
}

void QtSerialPort::closeQuietly() {
    if (!port_.isOpen()) {
        return;
    }
    // Closing a hung-up tty fails to restore its settings and says so; that is not news.
    configuring_ = true;
    port_.close();
    configuring_ = false;
    port_.clearError();
}

bool QtSerialPort::isOpen() const {
    return port_.isOpen() && !loss_pending_;
}

void QtSerialPort::writeText(std::string_view text) {
    if (!isOpen() || text.empty()) {
        return;
    }
    const QByteArray bytes =
        QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).toLatin1();
    port_.write(bytes);
    // Hand the command to the driver now rather than on the next pass of the event loop.
    port_.flush();
}

std::string QtSerialPort::readBuffered() {
    const QByteArray bytes = port_.readAll();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

std::optional<std::string>
QtSerialPort::exchange(const std::string& name, std::string_view request, int timeout_ms,
                       const std::function<bool(std::string_view received)>& enough) {
    QSerialPort probe;
    probe.setPortName(QString::fromStdString(pathOf(name)));
    configureLine(probe);
    if (!probe.open(QIODevice::ReadWrite)) {
        return std::nullopt;
    }
    probe.setDataTerminalReady(false);
    probe.setRequestToSend(false);
    probe.write(request.data(), static_cast<qint64>(request.size()));
    probe.flush();
    std::string received;
    QDeadlineTimer deadline(timeout_ms);
    while (!enough(received) && !deadline.hasExpired()) {
        if (probe.waitForReadyRead(
                static_cast<int>(std::max<qint64>(1, deadline.remainingTime())))) {
            const QByteArray bytes = probe.readAll();
            received.append(bytes.constData(), static_cast<std::size_t>(bytes.size()));
        } else if (probe.error() != QSerialPort::TimeoutError) {
            break;
        }
    }
    probe.close();
    return received;
}

void QtSerialPort::setReceiveHandler(std::function<void()> handler) {
    receive_handler_ = std::move(handler);
}

void QtSerialPort::setLinkLostHandler(std::function<void()> handler) {
    link_lost_handler_ = std::move(handler);
}

void QtSerialPort::handleError(QSerialPort::SerialPortError error) {
    if (error == QSerialPort::NoError || configuring_) {
        return;
    }
    if (!meansLinkLost(error) || !port_.isOpen()) {
        port_.clearError();
        return;
    }
    if (loss_pending_) {
        return;
    }
    loss_pending_ = true;
    // The error comes from inside the port's own notifier; closing the port there would pull
    // the notifier away under its feet, so the close waits for the next pass of the loop.
    const int lost_session = session_;
    QMetaObject::invokeMethod(
        this,
        [this, lost_session] {
            if (session_ != lost_session || !loss_pending_) {
                return;
            }
            ++session_;
            closeQuietly();
            loss_pending_ = false;
            callHandler(link_lost_handler_, "link-lost");
        },
        Qt::QueuedConnection);
}

} // namespace korvane
