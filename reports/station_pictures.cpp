/*
 * Loads a picture file from the station folder. It refuses any name that is not a plain file name
 * and any file whose resolved location is not directly in that folder. A missing file or folder
 * gives none, while an escaping link, a failed read or bytes Qt cannot decode throw
 * StationFileError with the path.
 */
#include "reports/station_pictures.h"

#include "reports/template_reader.h"
#include "storage/file_text.h"
#include "storage/station_file_error.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>

namespace korvane {

std::optional<QImage> LoadStationPicture(const std::string& station_dir, const std::string& name) {
    if (!IsPlainStationFileName(name)) {
        return std::nullopt;
    }
    const std::string path = StationPath(station_dir, name);
    // Where a link leads is looked up without opening anything.
    const QString folder_path = QDir(QString::fromStdString(station_dir)).canonicalPath();
    const QString file_path = QFileInfo(QString::fromStdString(path)).canonicalFilePath();
    if (folder_path.isEmpty() || file_path.isEmpty()) {
        return std::nullopt;
    }
    // Resolved paths are compared, so a link inside the folder that points at a file elsewhere
    // fails here.
    if (QFileInfo(file_path).dir().canonicalPath() != folder_path) {
        throw StationFileError(path + ": leads out of the station folder");
    }
    const std::optional<std::string> bytes = ReadFileText(path, MaxStationPictureBytes);
    if (!bytes) {
        return std::nullopt;
    }
    QImage picture = QImage::fromData(QByteArray::fromStdString(*bytes));
    if (picture.isNull()) {
        throw StationFileError(path + ": is no picture that can be read (PNG or JPEG)");
    }
    return picture;
}

} // namespace korvane
