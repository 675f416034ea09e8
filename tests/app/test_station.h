#pragma once

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <string>

namespace korvane {

// A station folder of its own for one test, made the current folder while the test runs,
// holding a small distance table; the window reads and writes its files there.
class TestStation {
  public:
    static constexpr const char* DistanceTable =
        "268855\r\n0 0 239785 1.00\r\n1 0 1 FEET\r\n0 0 250539 3'4\"\r\n";

    TestStation() : previous_(QDir::currentPath()) {
        QDir::setCurrent(folder_.path());
        write("Korvane-loc.ini", DistanceTable);
    }
    ~TestStation() { QDir::setCurrent(previous_); }
    TestStation(const TestStation&) = delete;
    TestStation& operator=(const TestStation&) = delete;

    std::string path(const std::string& name) const {
        return folder_.filePath(QString::fromStdString(name)).toStdString();
    }

    void write(const std::string& name, const std::string& text) const {
        QFile file(QString::fromStdString(path(name)));
        file.open(QIODevice::WriteOnly);
        file.write(text.data(), static_cast<qint64>(text.size()));
    }

    bool exists(const std::string& name) const {
        return QFile::exists(QString::fromStdString(path(name)));
    }

    std::string read(const std::string& name) const {
        QFile file(QString::fromStdString(path(name)));
        file.open(QIODevice::ReadOnly);
        return file.readAll().toStdString();
    }

    // The n-th line (1-based) of the stored settings file.
    std::string settingsLine(int n) const {
        const std::string text = read("Korvane.ini");
        std::size_t start = 0;
        for (int line = 1; line < n; ++line) {
            start = text.find("\r\n", start) + 2;
        }
        return text.substr(start, text.find("\r\n", start) - start);
    }

  private:
    QTemporaryDir folder_;
    QString previous_;
};

} // namespace korvane
