#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace korvane {

// A stand-in for a server's Unix socket that a test can take away and give back: it passes
// every connection made to its own socket on to the real server's, until it is cut, as when
// the server stops, and after it is opened again, as when the server returns. It can also
// listen without ever answering, as a server that hangs.
//
// Its own thread passes the bytes; every call returns once that thread has done what it asks.
class SocketRelay {
  public:
    // Listens at `socket_path` (not yet: see open()), passing on to `server_socket_path`.
    SocketRelay(std::string socket_path, std::string server_socket_path);
    ~SocketRelay();
    SocketRelay(const SocketRelay&) = delete;
    SocketRelay& operator=(const SocketRelay&) = delete;

    // Listens and passes connections on. Empty on success, else why not.
    std::string open();
    // Listens, but accepts no connection and so never answers.
    std::string openSilent();
    // Closes every connection through it and its socket: a connection attempt then fails
    // at once, and a connection open before fails at its next use.
    void cut();

  private:
    enum class Command { None, Open, OpenSilent, Cut, Quit };
    struct Pair {
        int client = -1;
        int server = -1;
    };

    std::string command(Command command);
    void run();
    void apply(Command command);
    void closeAll();
    void accept();
    // False when either side has closed or failed.
    bool pass(int from, int to);

    std::string socket_path_;
    std::string server_socket_path_;
    int wake_[2] = {-1, -1};
    int listener_ = -1;
    bool accepting_ = false;
    std::vector<Pair> pairs_;

    std::mutex mutex_;
    std::condition_variable done_changed_;
    Command pending_ = Command::None;
    bool done_ = true;
    std::string error_;
    std::thread thread_;
};

} // namespace korvane
