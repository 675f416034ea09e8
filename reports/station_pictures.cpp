#include "reports/station_pictures.h"

#include "reports/template_reader.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>

namespace korvane {

std::optional<QImage> LoadStationPicture(const std::string& station_dir, const std::string& name) {
    if (!IsPlainStationFileName(name)) {
        return std::nullopt;
    }
    const QDir folder(QString::fromStdString(station_dir));
    const QFileInfo file(folder.filePath(QString::fromStdString(name)));
    const QString folder_path = folder.canonicalPath();
    const QString file_path = file.canonicalFilePath();
    if (folder_path.isEmpty() || file_path.isEmpty() || !file.isFile() ||
        QFileInfo(file_path).dir().canonicalPath() != folder_path ||
        file.size() > MaxStationPictureBytes) {
        return std::nullopt;
    }
    QImageReader reader(file_path);
    QImage picture = reader.read();
    if (picture.isNull()) {
        return std::nullopt;
    }
    return picture;
}

} // namespace korvane
