/*
 * Reads libpq key=value connection strings and rebuilds them as options for Qt's PostgreSQL
 * driver. ReadConnectionKeys trims the text and refuses an empty string or a URI. It then runs
 * ConnectionReader, which walks the text once with a position and collects key/value pairs in
 * order. ServerConnectionShown and ParseServerConnection both start from those pairs. The first
 * prints them with any password hidden; the second refuses a password, a repeated key or a ';',
 * re-quotes each value, and adds default timeouts.
 */
#include "records/server_connection.h"

#include <cctype>
#include <set>
#include <utility>
#include <vector>

namespace korvane {

namespace {

bool isSpace(char c) {
    // The cast to unsigned char keeps bytes above 127, as in UTF-8 text, from reaching isspace as
    // negative values, which it does not accept.
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

bool isKeyChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

// libpq's own reading of a connection string: keys, '=', values bare or in single quotes, a
// backslash taking the next character as it is.
class ConnectionReader {
  public:
    explicit ConnectionReader(std::string_view text) : text_(text) {}

    // Empty when every key has a value; else why not.
    std::string read(std::vector<std::pair<std::string, std::string>>& pairs) {
        // Each pass reads one key=value pair; trailing spaces end the loop without error.
        while (skipSpaces()) {
            const std::size_t key_at = pos_;
            std::string key;
            while (pos_ < text_.size() && isKeyChar(text_[pos_])) {
                key += text_[pos_++];
            }
            skipSpaces();
            // The position is 1-based and counts from the start of the whole text. For example
            // "host" alone gives "expected key=value at character 1".
            if (key.empty() || pos_ >= text_.size() || text_[pos_] != '=') {
                return "expected key=value at character " + std::to_string(key_at + 1);
            }
            ++pos_;
            skipSpaces();
            std::string value;
            if (const std::string failed = readValue(value); !failed.empty()) {
                return "the value of " + key + " " + failed;
            }
            pairs.emplace_back(std::move(key), std::move(value));
        }
        return {};
    }

  private:
    // False at the end of the text.
    bool skipSpaces() {
        while (pos_ < text_.size() && isSpace(text_[pos_])) {
            ++pos_;
        }
        return pos_ < text_.size();
    }

    std::string readValue(std::string& value) {
        const bool quoted = pos_ < text_.size() && text_[pos_] == '\'';
        if (quoted) {
            ++pos_;
        }
        while (pos_ < text_.size()) {
            const char c = text_[pos_++];
            if (quoted ? c == '\'' : isSpace(c)) {
                return {};
            }
            if (c == '\\') {
                // A backslash at the very end is dropped; for a quoted value this leads to the
                // missing-quote reply.
                if (pos_ >= text_.size()) {
                    break;
                }
                value += text_[pos_++];
            } else {
                value += c;
            }
        }
        // A bare value may run to the end of the text, or be empty, without error.
        return quoted ? "has no closing quote" : std::string();
    }

    std::string_view text_;
    std::size_t pos_ = 0;
};

// Writes the value back so the driver's reader gets it whole: backslashes and quotes escaped, then
// the whole value in single quotes. For example O'Brien becomes 'O\'Brien'.
QString quoted(const std::string& value) {
    QString text = QString::fromStdString(value);
    text.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    text.replace(QLatin1Char('\''), QLatin1String("\\'"));
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

} // namespace

ConnectionKeys ReadConnectionKeys(std::string_view text) {
    // A string of nothing but whitespace counts as empty.
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) {
        return {{}, "the records server's connection string is empty"};
    }
    const std::string_view trimmed = text.substr(first);
    if (trimmed.starts_with("postgres://") || trimmed.starts_with("postgresql://")) {
        return {{},
                "the records server is given as a URI; give it as key=value pairs"
                " (host=... port=... dbname=... user=...)"};
    }
    ConnectionKeys read;
    // The untrimmed text is read; the reader skips leading spaces itself, so error positions count
    // from the text as given.
    if (const std::string failed = ConnectionReader(text).read(read.keys); !failed.empty()) {
        return {{}, "the records server's connection string cannot be read: " + failed};
    }
    return read;
}

std::string ServerConnectionShown(std::string_view text) {
    const ConnectionKeys read = ReadConnectionKeys(text);
    if (!read.refusal.empty()) {
        // A fixed phrase is returned, so no part of a string that could not be read, a password
        // included, is shown.
        return "an unreadable connection string";
    }
    std::string shown;
    for (const auto& [key, value] : read.keys) {
        // A password's value is shown as "...", and the pairs keep their order, separated by
        // single spaces.
        shown += (shown.empty() ? "" : " ") + key + "=" + (key == "password" ? "..." : value);
    }
    return shown;
}

ServerConnection ParseServerConnection(std::string_view text) {
    const ConnectionKeys read = ReadConnectionKeys(text);
    if (!read.refusal.empty()) {
        return {{}, read.refusal};
    }
    std::set<std::string> keys;
    QStringList options;
    for (const auto& [key, value] : read.keys) {
        // A password is refused here, while ServerConnectionShown still accepts one and hides it.
        if (key == "password") {
            return {{},
                    "the records server's connection string holds a password, which is not"
                    " taken from settings: put it in the .pgpass file of the user running"
                    " the program (or the file PGPASSFILE names), or in PGPASSWORD"};
        }
        // set::insert reports false for a key already seen, so a second host= is refused rather
        // than one of them winning.
        if (!keys.insert(key).second) {
            return {{}, "the records server's connection string gives " + key + " twice"};
        }
        // Qt's PostgreSQL driver turns every ';' of its options into a space.
        if (value.find(';') != std::string::npos) {
            return {{},
                    "the value of " + key +
                        " holds a ';', which Qt's PostgreSQL driver"
                        " cannot pass on"};
        }
        // The key goes bare, since the reader allows only letters, digits and underscores; the
        // value is always quoted.
        options << QString::fromStdString(key) + QLatin1Char('=') + quoted(value);
    }
    // The default timeouts are added only when the string does not set them itself.
    if (!keys.contains("connect_timeout")) {
        options << QStringLiteral("connect_timeout=%1").arg(DefaultConnectTimeoutS);
    }
    if (!keys.contains("tcp_user_timeout")) {
        options << QStringLiteral("tcp_user_timeout=%1").arg(DefaultTcpUserTimeoutMs);
    }
    // The options are joined with ';', which the driver turns into spaces; that is why a ';'
    // inside a value is refused above.
    return {options.join(QLatin1Char(';')), {}};
}

} // namespace korvane
