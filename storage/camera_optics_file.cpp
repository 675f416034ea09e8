/*
 * Parses the optics text into a CameraOptics, one "Key=value" line at a time. Each key is matched
 * against a small table that pairs the key's name with a pointer to the CameraOptics member it
 * fills and an upper bound. ReadCameraOpticsFile finds the file in the station folder and passes
 * its text on; a missing file gives a default CameraOptics. Blank lines and keys with an empty
 * value are skipped, so those figures keep their defaults. Any other line that names no key or
 * holds an unusable number throws StationFileError naming the line.
 */
#include "storage/camera_optics_file.h"

#include "common/text_trim.h"
#include "storage/file_text.h"
#include "storage/station_file_error.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <string_view>

namespace korvane {

namespace {

struct OpticsKey {
    std::string_view name;
    // A pointer to a member, so one loop can store into whichever figure the line names.
    double CameraOptics::*figure;
    double largest; // beyond any camera or relay lens: a slip of the keyboard
};
constexpr OpticsKey Keys[] = {
    {"PixelPitchUm", &CameraOptics::pixel_pitch_um, 100.0},
    {"Magnification", &CameraOptics::magnification, 100.0},
};

// The whole text must be the number, since from_chars must stop at its end: "3.45um" fails. Zero,
// negatives, infinities, NaN and values above `largest` also give nullopt. With a limit of 100,
// "100" passes and "100.5" fails.
std::optional<double> positiveNumber(std::string_view text, double largest) {
    double value = 0.0;
    const auto [rest, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || rest != text.data() + text.size() || !std::isfinite(value) ||
        value <= 0.0 || value > largest) {
        return std::nullopt;
    }
    return value;
}

} // namespace

CameraOptics ReadCameraOpticsText(const std::string& file_name, const std::string& text) {
    CameraOptics optics;
    std::string_view rest = text;
    for (int line_number = 1; !rest.empty(); ++line_number) {
        const auto end = rest.find('\n');
        const std::string line = Trimmed(rest.substr(0, end), " \t\r");
        // With no newline left, the rest becomes empty and the loop stops after this last line.
        // Blank lines still count, so error messages give the line's real position in the text.
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
        if (line.empty()) {
            continue;
        }
        // The lambda always throws, so the code after each call to it runs only on the good path.
        const auto fail = [&](const std::string& expected) {
            throw StationFileError(file_name + ", line " + std::to_string(line_number) +
                                   ": expected " + expected + ", found " + QuotedField(line));
        };
        const auto equals = line.find('=');
        const std::string name = Trimmed(std::string_view(line).substr(0, equals), " \t");
        const OpticsKey* key = nullptr;
        for (const OpticsKey& candidate : Keys) {
            // A line without '=' matches no key even when its whole text is a key name, so
            // "PixelPitchUm" alone is refused.
            if (equals != std::string::npos && name == candidate.name) {
                key = &candidate;
            }
        }
        if (key == nullptr) {
            fail("PixelPitchUm=<micrometres> or Magnification=<factor>");
        }
        // A key was found, so `equals` is not npos here and `equals + 1` stays within the line.
        const std::string value = Trimmed(std::string_view(line).substr(equals + 1), " \t");
        if (value.empty()) {
            continue;
        }
        const std::optional<double> figure = positiveNumber(value, key->largest);
        if (!figure) {
            // The limit is shown as a whole number, e.g. "at most 100".
            fail(std::string(key->name) + "=<a number above 0, at most " +
                 std::to_string(static_cast<int>(key->largest)) + ">");
        }
        // When a key appears twice, the later valid line wins.
        optics.*(key->figure) = *figure;
    }
    return optics;
}

CameraOptics ReadCameraOpticsFile(const std::string& dir) {
    const std::string path = StationPath(dir, CameraOpticsFileName);
    const std::optional<std::string> text = ReadFileText(path);
    return text ? ReadCameraOpticsText(path, *text) : CameraOptics{};
}

} // namespace korvane
