/*
 * Tests QtSerialPort against a pseudo-terminal. The port opens the slave side by its number, while
 * the test plays the device on the master side. The fixture creates the terminal and takes the
 * slave's number from portNumberOf. openSlave must succeed before any test reads or writes.
 * Results arrive through Qt signals, so the helpers run the event loop until a condition holds or
 * a time passes. The cases cover the line settings, text in both directions, which listed device a
 * number opens, and that a hang-up is reported once and closes the port.
 */
#include "platform/qt_serial_port.h"

#include "platform/port_names.h"

#include <QEventLoop>
#include <QSerialPort>
#include <QTimer>
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <stdlib.h>
#include <string>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace korvane {
namespace {

using namespace std::chrono_literals;

// A pseudo-terminal whose slave side stands in for the actuator's serial device; the test
// plays the actuator on the master side.
class PseudoTerminal {
  public:
    PseudoTerminal() {
        // O_NOCTTY keeps the terminal from becoming the process's controlling terminal. grantpt
        // and unlockpt must succeed before the slave can be opened.
        master_ = posix_openpt(O_RDWR | O_NOCTTY);
        if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) {
            hangUp();
            return;
        }
        const char* name = ptsname(master_);
        // A non-blocking master lets collect stop reading when nothing is waiting instead of
        // hanging the test.
        if (name == nullptr || fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK) != 0) {
            hangUp();
            return;
        }
        // The path is set only after every step succeeds; on failure it stays empty and ok() is
        // false.
        slave_path_ = name;
    }
    ~PseudoTerminal() { hangUp(); }
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    bool ok() const { return master_ >= 0; }
    int master() const { return master_; }
    const std::string& slavePath() const { return slave_path_; }

    bool send(const std::string& bytes) {
        // Succeeds only when the whole string goes out in one write.
        return ::write(master_, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    }

    // Collects whatever the slave side has sent so far.
    void collect() {
        char chunk[256];
        ssize_t count = 0;
        // The loop ends when read returns 0 or -1, which includes the "nothing waiting" case of
        // the non-blocking descriptor.
        while ((count = ::read(master_, chunk, sizeof chunk)) > 0) {
            received_.append(chunk, static_cast<std::size_t>(count));
        }
    }
    const std::string& received() const { return received_; }

    // Closing the master hangs up the slave, which is how the link-lost test simulates a lost
    // device. Setting -1 makes a second call, such as the destructor's, do nothing.
    void hangUp() {
        if (master_ >= 0) {
            ::close(master_);
            master_ = -1;
        }
    }

  private:
    int master_ = -1;
    std::string slave_path_;
    std::string received_;
};

// Runs the event loop until `done` holds or the limit passes; true when it holds.
bool runEventsUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 2000ms) {
    // Returns at once, without running a loop, when the condition already holds.
    if (done()) {
        return true;
    }
    QEventLoop loop;
    QTimer poll;
    // Polls every 5 ms because the condition may change with no Qt signal, for example bytes
    // waiting on the master. The single shot ends the loop at the limit, and the final done()
    // gives the result either way.
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done()) {
            loop.quit();
        }
    });
    poll.start(5ms);
    QTimer::singleShot(limit, &loop, &QEventLoop::quit);
    loop.exec();
    return done();
}

void runEventsFor(std::chrono::milliseconds duration) {
    QEventLoop loop;
    QTimer::singleShot(duration, &loop, &QEventLoop::quit);
    loop.exec();
}

class QtSerialPortTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(pty_.ok()) << "no pseudo-terminal: errno " << errno;
        const std::optional<int> number = portNumberOf(pty_.slavePath());
        ASSERT_TRUE(number.has_value()) << pty_.slavePath();
        slave_number_ = *number;
    }

    // Opens the slave through a port that knows only it.
    void openSlave(QtSerialPort& serial) {
        // The port is chosen by number alone, as the devices given to the constructor allow.
        serial.setPortNumber(slave_number_);
        ASSERT_TRUE(serial.open()) << pty_.slavePath();
        ASSERT_TRUE(serial.isOpen());
    }

    PseudoTerminal pty_;
    int slave_number_ = -1;
};

TEST_F(QtSerialPortTest, PortNamesAreExactlyTheDevicesGiven) {
    QtSerialPort serial({pty_.slavePath()});
    EXPECT_EQ(serial.portNames(), std::vector<std::string>{pty_.slavePath()});
}

TEST_F(QtSerialPortTest, OpensTheLineAt57600Baud8N1WithoutFlowControl) {
    QtSerialPort serial({pty_.slavePath()});
    openSlave(serial);

    // On Linux the master reports the slave's settings.
    termios settings{};
    ASSERT_EQ(tcgetattr(pty_.master(), &settings), 0);
    EXPECT_EQ(cfgetospeed(&settings), static_cast<speed_t>(B57600));
    EXPECT_EQ(cfgetispeed(&settings), static_cast<speed_t>(B57600));
    EXPECT_EQ(settings.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    // Clear PARENB, CSTOPB and CRTSCTS mean no parity, one stop bit and no hardware flow control.
    EXPECT_EQ(settings.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u);
    // Without software flow control and without CR-to-NL translation, a trailing carriage return
    // reaches the device as sent.
    EXPECT_EQ(settings.c_iflag & (IXON | IXOFF | ICRNL), 0u);
}

TEST_F(QtSerialPortTest, WrittenTextArrivesOnTheLineUnchanged) {
    QtSerialPort serial({pty_.slavePath()});
    openSlave(serial);
    const std::string command = "E1000,0,500\r";

    serial.writeText(command);

    EXPECT_TRUE(runEventsUntil([&] {
        pty_.collect();
        return pty_.received().size() >= command.size();
    }));
    EXPECT_EQ(pty_.received(), command);
}

TEST_F(QtSerialPortTest, ReceivedBytesReachTheReceiveHandlerAndTheBuffer) {
    QtSerialPort serial({pty_.slavePath()});
    openSlave(serial);
    const std::string reply = "P1234,-56\r\n";
    std::string read;
    int receive_calls = 0;
    serial.setReceiveHandler([&] {
        ++receive_calls;
        read += serial.readBuffered();
    });

    ASSERT_TRUE(pty_.send(reply));

    EXPECT_TRUE(runEventsUntil([&] { return read.size() >= reply.size(); }));
    EXPECT_GE(receive_calls, 1);
    EXPECT_EQ(read, reply);
    // The handler has already drained everything, so nothing is left buffered.
    EXPECT_EQ(serial.readBuffered(), "");
}

// Where the port number leads and whether the device there opens.
struct OpenCase {
    const char* label;
    bool missing_device_before; // a device of the same number that does not exist, listed first
    bool missing_device_after;  // ... listed last
    int number_offset;          // added to the slave's number
    bool opens;
};

class QtSerialPortOpenTest : public QtSerialPortTest,
                             public ::testing::WithParamInterface<OpenCase> {};

TEST_P(QtSerialPortOpenTest, OpensTheLastDeviceOfTheNumberOrReturnsFalse) {
    const OpenCase& c = GetParam();
    // Ends with the slave's number and no other digit, so portNumberOf maps it to the same number,
    // yet it can never be opened.
    const std::string missing = "/nonexistent-korvane-dir/tty" + std::to_string(slave_number_);
    std::vector<std::string> devices;
    if (c.missing_device_before) {
        devices.push_back(missing);
    }
    devices.push_back(pty_.slavePath());
    if (c.missing_device_after) {
        devices.push_back(missing);
    }
    QtSerialPort serial(devices);
    serial.setPortNumber(slave_number_ + c.number_offset);

    // The cases show that only the last listed device with the number is tried: an openable slave
    // ahead of a missing path still fails.
    EXPECT_EQ(serial.open(), c.opens);
    EXPECT_EQ(serial.isOpen(), c.opens);
}

INSTANTIATE_TEST_SUITE_P(
    Devices, QtSerialPortOpenTest,
    ::testing::Values(OpenCase{"OnlyTheSlave", false, false, 0, true},
                      OpenCase{"NoDeviceHasTheNumber", false, false, 1, false},
                      OpenCase{"SlaveListedLast", true, false, 0, true},
                      OpenCase{"MissingDeviceListedLast", false, true, 0, false}),
    [](const ::testing::TestParamInfo<OpenCase>& info) { return std::string(info.param.label); });

TEST_F(QtSerialPortTest, HangUpIsReportedOnceAndClosesThePort) {
    QtSerialPort serial({pty_.slavePath()});
    openSlave(serial);
    // Reaches the port's internal QSerialPort so the test can count its error signals and see its
    // pending output.
    auto* qt_port = serial.findChild<QSerialPort*>();
    ASSERT_NE(qt_port, nullptr);
    int error_events = 0;
    QObject::connect(qt_port, &QSerialPort::errorOccurred, [&](QSerialPort::SerialPortError e) {
        if (e != QSerialPort::NoError) {
            ++error_events;
        }
    });
    int link_lost_calls = 0;
    bool open_during_call = true;
    serial.setLinkLostHandler([&] {
        ++link_lost_calls;
        open_during_call = serial.isOpen();
    });

    // Closing the master leaves the open slave hung up.
    pty_.hangUp();

    ASSERT_TRUE(runEventsUntil([&] { return link_lost_calls > 0; }));
    EXPECT_FALSE(open_during_call);
    EXPECT_FALSE(serial.isOpen());
    const int errors_at_loss = error_events;

    // A port left open on a hung-up tty would report its error over and over.
    runEventsFor(300ms);
    EXPECT_EQ(link_lost_calls, 1);
    // A few error events are allowed at the moment of loss; none may follow.
    EXPECT_LE(error_events, 5);
    EXPECT_EQ(error_events, errors_at_loss);

    serial.writeText("E1000,0,500\r");
    // A write after the loss queues no bytes and must not report the loss a second time.
    EXPECT_EQ(qt_port->bytesToWrite(), 0);
    runEventsFor(20ms);
    EXPECT_EQ(link_lost_calls, 1);
    EXPECT_FALSE(serial.isOpen());
}

} // namespace
} // namespace korvane
