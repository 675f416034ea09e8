#include "storage/file_text.h"

#include "storage/station_file_error.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace korvane {

std::string StationPath(const std::string& dir, const std::string& file_name) {
    if (dir.empty() || dir.back() == '/') {
        return dir + file_name;
    }
    return dir + "/" + file_name;
}

std::optional<std::string> ReadFileText(const std::string& path) {
    const QString name = QString::fromStdString(path);
    if (!QFileInfo::exists(name)) {
        return std::nullopt;
    }
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly)) {
        throw StationFileError(path + ": cannot be read (" + file.errorString().toStdString() +
                               ")");
    }
    const QByteArray bytes = file.readAll();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

void WriteFileText(const std::string& path, const std::string& text) {
    QSaveFile file(QString::fromStdString(path));
    // Unbuffered, so that a short write shows in the count instead of vanishing in a flush.
    const bool written = file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) &&
                         file.write(text.data(), static_cast<qint64>(text.size())) ==
                             static_cast<qint64>(text.size()) &&
                         file.commit();
    if (!written) {
        throw StationFileError(path + ": cannot be written (" + file.errorString().toStdString() +
                               ")");
    }
}

} // namespace korvane
