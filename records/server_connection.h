#pragma once

#include <QString>
#include <QStringList>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace korvane {

// How long a connection attempt to the records server may take before it is given up, unless
// the connection string says otherwise: a dead server must not hold a bench for minutes.
inline constexpr int DefaultConnectTimeoutS = 5;
// How long data sent to the server may go unacknowledged before the connection is given up
// (TCP only): a server that vanished mid-query is noticed in this time, not TCP's quarter hour.
inline constexpr int DefaultTcpUserTimeoutMs = 10'000;

// The keys of a libpq connection string, "key=value key='quoted value' ...", read as libpq
// reads them, in their order; or why the text cannot be read so.
struct ConnectionKeys {
    std::vector<std::pair<std::string, std::string>> keys;
    std::string refusal;
};

ConnectionKeys ReadConnectionKeys(std::string_view text);

// The string as it may be shown in a message: its keys, a password's value left out.
std::string ServerConnectionShown(std::string_view text);

// A libpq connection string checked, and made into the options of Qt's PostgreSQL driver.
struct ServerConnection {
    QString driver_options; // for QSqlDatabase::setConnectOptions
    std::string refusal;    // not empty: the string is not used, and this says why
};

// A password is refused: it belongs in
// the user's .pgpass file (or the one PGPASSFILE names) or in PGPASSWORD, which libpq reads by
// itself, never in the settings file the string comes from. connect_timeout and
// tcp_user_timeout are added when the string does not set them.
ServerConnection ParseServerConnection(std::string_view text);

} // namespace korvane
