/*
 * Stores and reads lens memory files in the station's "previous" folder. Each file holds a date
 * line followed by ten integer lines. numberFields lists the integer members in file order, and
 * both LensMemoryText and ReadLensMemoryText use it, so writer and reader keep the same order. The
 * file name is made from the focal length in tenths of a millimetre and the serial number. Reading
 * goes through TextReader, and each integer line must hold exactly one integer.
 */
#include "storage/lens_memory_file.h"

#include "common/numeric.h"
#include "common/text_trim.h"
#include "storage/file_text.h"
#include "storage/station_file_error.h"
#include "storage/text_reader.h"

#include <QDir>
#include <QLocale>

#include <array>

namespace korvane {

namespace {

constexpr int LensMemoryLines = 11;

// Keeps the last two digits, also for negatives: 2024 gives "24" and -3 gives "97".
std::string twoDigits(int value) {
    const int digits = ((value % 100) + 100) % 100;
    return std::string{static_cast<char>('0' + digits / 10), static_cast<char>('0' + digits % 10)};
}

// The integer lines in the file's order, after the date line.
template <typename Memory> auto numberFields(Memory& m) {
    return std::array{&m.SerialNumber, &m.TargetLocation, &m.Gain, &m.GraphGain, &m.MeetZoomFactor,
                      &m.MeasureAreaX, &m.MeasureAreaY,   &m.MSx,  &m.MSy,       &m.Squeeze};
}

void checkNotAtEnd(const TextReader& reader) {
    if (reader.atEnd()) {
        reader.fail("the file ends early; a lens memory has " + std::to_string(LensMemoryLines) +
                    " lines");
    }
}

// A line that holds one integer and nothing else.
std::int32_t readNumberLine(TextReader& reader) {
    checkNotAtEnd(reader);
    // Errors name this line, which readLine leaves.
    const TextReader line_start = reader;
    const std::string text = Trimmed(reader.readLine(), " \t");
    std::int32_t value = 0;
    // Tested before parsing, so a blank line gets its own message.
    if (text.empty()) {
        line_start.fail("no number");
    }
    if (!ParseInteger(text, value)) {
        line_start.fail(QuotedField(text) + " is not a valid integer");
    }
    return value;
}

std::string folderPath(const std::string& dir) {
    return StationPath(dir, LensMemoryFolderName);
}

} // namespace

std::string LensMemoryFileName(double focal_length_mm, std::int32_t serial) {
    // The length is rounded in tenths: 35.6 mm becomes 356, giving "356mm-47.KRV" for serial 47.
    return std::to_string(Round(static_cast<long double>(focal_length_mm) * 10)) + "mm-" +
           std::to_string(serial) + LensMemoryFileExtension;
}

std::string DateSeparator(const QString& short_date_format) {
    for (const QChar c : short_date_format) {
        // Quotes are skipped because they enclose literal text in a format. "dd.MM.yy" gives "."
        // and "M/d/yy" gives "/".
        if (!c.isLetterOrNumber() && !c.isSpace() && c != u'\'' && c.isPrint()) {
            return QString(c).toStdString();
        }
    }
    return "/";
}

std::string LensMemoryDate(const QDate& date, const std::string& separator) {
    // For 5 March 2024 with ".", this gives "05.03.24".
    return twoDigits(date.day()) + separator + twoDigits(date.month()) + separator +
           twoDigits(date.year());
}

std::string LensMemoryDate(const QDate& date) {
    return LensMemoryDate(date, DateSeparator(QLocale::system().dateFormat(QLocale::ShortFormat)));
}

std::string LensMemoryText(const LensMemory& memory) {
    std::string text = memory.Date + "\r\n";
    for (const std::int32_t* field : numberFields(memory)) {
        text += std::to_string(*field) + "\r\n";
    }
    return text;
}

LensMemory ReadLensMemoryText(const std::string& file_name, const std::string& text) {
    TextReader reader(file_name, text);
    LensMemory memory;
    // An empty text fails here; the date line itself is taken as it stands, without checks.
    checkNotAtEnd(reader);
    memory.Date = reader.readLine();
    for (std::int32_t* field : numberFields(memory)) {
        *field = readNumberLine(reader);
    }
    return memory;
}

void WriteLensMemory(const std::string& dir, double focal_length_mm, const LensMemory& memory) {
    const std::string folder = folderPath(dir);
    // A missing folder must not cost the technician a measurement.
    if (!QDir().mkpath(QString::fromStdString(folder))) {
        throw StationFileError(folder + ": the folder cannot be created");
    }
    // Named by the memory's own serial number, so ReadLensMemory with the same focal length and
    // serial finds it.
    WriteFileText(StationPath(folder, LensMemoryFileName(focal_length_mm, memory.SerialNumber)),
                  LensMemoryText(memory));
}

std::optional<LensMemory> ReadLensMemory(const std::string& dir, double focal_length_mm,
                                         std::int32_t serial) {
    const std::string path =
        StationPath(folderPath(dir), LensMemoryFileName(focal_length_mm, serial));
    const std::optional<std::string> content = ReadFileText(path);
    if (!content) {
        return std::nullopt;
    }
    return ReadLensMemoryText(path, *content);
}

} // namespace korvane
