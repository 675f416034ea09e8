#include "storage/file_text.h"

#include "storage/station_file_error.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#include <filesystem>
#include <system_error>

namespace korvane {

namespace {

// A temporary file is renamed within milliseconds of its creation; one this old was left by a
// write that never finished.
constexpr qint64 stale_temporary_age_s = 60;

constexpr std::size_t quoted_field_chars = 40;

} // namespace

std::string StationPath(const std::string& dir, const std::string& file_name) {
    if (dir.empty() || dir.back() == '/') {
        return dir + file_name;
    }
    return dir + "/" + file_name;
}

std::optional<std::string> ReadFileText(const std::string& path, std::size_t max_bytes) {
    std::error_code error;
    const std::filesystem::path file_path(path);
    const std::filesystem::file_status status = std::filesystem::status(file_path, error);
    if (status.type() == std::filesystem::file_type::not_found) {
        return std::nullopt;
    }
    if (error) {
        throw StationFileError(path + ": cannot be read (" + error.message() + ")");
    }
    if (status.type() != std::filesystem::file_type::regular) {
        throw StationFileError(path + ": is not a plain file (a folder, device or pipe)");
    }
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) {
        throw StationFileError(path + ": cannot be read (" + file.errorString().toStdString() +
                               ")");
    }
    // Read one byte past the limit, so that a file that grew after the check is caught too.
    const QByteArray bytes = file.read(static_cast<qint64>(max_bytes) + 1);
    if (bytes.size() > static_cast<qsizetype>(max_bytes)) {
        throw StationFileError(path + ": is larger than " + std::to_string(max_bytes / 1024) +
                               " KB, far larger than a station file");
    }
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

void RemoveStaleTemporaries(const std::string& dir, const std::vector<std::string>& file_names) {
    const QDir folder(dir.empty() ? QStringLiteral(".") : QString::fromStdString(dir));
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-stale_temporary_age_s);
    // The save file's temporary is the file name with a dot and six letters or digits.
    static const QRegularExpression temporary_suffix(QStringLiteral("\\.[A-Za-z0-9]{6}$"));
    QStringList patterns;
    for (const std::string& name : file_names) {
        patterns << QString::fromStdString(name) + QStringLiteral(".??????");
    }
    for (const QFileInfo& candidate : folder.entryInfoList(patterns, QDir::Files | QDir::Hidden)) {
        if (temporary_suffix.match(candidate.fileName()).hasMatch() && !candidate.isSymLink() &&
            candidate.lastModified().toUTC() < before) {
            QFile::remove(candidate.absoluteFilePath());
        }
    }
}

std::string QuotedField(std::string_view field) {
    if (field.size() <= quoted_field_chars) {
        return "'" + std::string(field) + "'";
    }
    std::size_t cut = quoted_field_chars;
    // Not inside a character of several bytes.
    while (cut > 0 && (static_cast<unsigned char>(field[cut]) & 0xC0U) == 0x80U) {
        --cut;
    }
    return "'" + std::string(field.substr(0, cut)) + "…' (" + std::to_string(field.size()) +
           " characters)";
}

} // namespace korvane
