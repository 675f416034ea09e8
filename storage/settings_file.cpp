/*
 * Reads and writes the settings file, twenty lines in a fixed order with one value each. The
 * values are integers, booleans as 0 or 1, a unit character, two reals in FormatIniReal's layout,
 * and a language name. SettingsFileText and ReadSettingsText must list the fields in the same
 * order. ReadIniFile writes a file of defaults when none exists. When the file cannot be read, it
 * keeps a copy of it beside the original and throws.
 */
#include "storage/settings_file.h"

#include "common/text_trim.h"
#include "storage/file_text.h"
#include "storage/station_file_error.h"
#include "storage/text_reader.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace korvane {

namespace {

constexpr const char* DefaultLanguage = "English";

std::string integerLine(long value) {
    return std::to_string(value) + "\r\n";
}
std::string booleanLine(bool value) {
    return value ? "1\r\n" : "0\r\n";
}

void applyDefaults(KorvaneState& state) {
    Setup& s = state.SetupSettings;
    state.MeasureAreaX = 100;
    state.MeasureAreaY = 100;
    s.MSx = 100;
    s.MSy = 100;
    s.BarGraph = false;
    s.MeterFeet = u'M';
    s.MeetZoomFactor = 0;
    state.FocusScaleAvarage = 25;
    s.Gain = 0;
    s.GraphGain = 5;
    state.Meting.FocalLenght = 75;
    s.Language = DefaultLanguage;
    s.CrossHair = true;
    s.Macro = false;
    s.Squeeze = 0;
    s.SqueezeFit = 0;
    s.FbRefference = 0;
    s.MemBank = 0;
    s.ShimSignage = 0;
    s.MaxLine = true;
}

} // namespace

// A fixed layout: a sign or blank, one digit, a point, 14 decimals, 'E', a sign and a four-digit
// exponent. 75 becomes " 7.50000000000000E+0001" and -0.5 becomes "-5.00000000000000E-0001".
std::string FormatIniReal(double value) {
    char mantissa[40];
    std::snprintf(mantissa, sizeof mantissa, "%.14E", std::fabs(value));
    std::string text(mantissa);
    // Near the largest double, rounding to 15 digits goes past it and the file could not be
    // read back; cut the digits off instead of rounding there.
    if (!std::isfinite(std::strtod(mantissa, nullptr))) {
        // Keeps the first 16 characters (one digit, the point and 14 decimals) and drops the rest
        // before the 'E'.
        std::snprintf(mantissa, sizeof mantissa, "%.20E", std::fabs(value));
        text = mantissa;
        text.erase(16, text.find('E') - 16);
    }
    // "7.50000000000000E+01": the exponent gets four digits.
    const auto e = text.find('E');
    const int exponent = std::stoi(text.substr(e + 1));
    char formatted[40];
    std::snprintf(formatted, sizeof formatted, "%c%sE%c%04d", value < 0 ? '-' : ' ',
                  text.substr(0, e).c_str(), exponent < 0 ? '-' : '+', std::abs(exponent));
    return formatted;
}

std::string SettingsFileText(const KorvaneState& state) {
    const Setup& s = state.SetupSettings;
    // MeterFeet is a 16-bit character; anything outside 1 to 255 is written as '?', as it would
    // not fit in one byte.
    const char meter_feet =
        s.MeterFeet > 0 && s.MeterFeet < 0x100 ? static_cast<char>(s.MeterFeet) : '?';
    std::string text;
    text += integerLine(state.MeasureAreaX);
    text += integerLine(state.MeasureAreaY);
    text += integerLine(s.MSx);
    text += integerLine(s.MSy);
    text += booleanLine(s.BarGraph);
    text += std::string(1, meter_feet) + "\r\n";
    text += integerLine(s.MeetZoomFactor);
    text += integerLine(state.FocusScaleAvarage);
    text += integerLine(s.Gain);
    text += integerLine(s.GraphGain);
    text += FormatIniReal(state.Meting.FocalLenght) + "\r\n";
    text += s.Language + "\r\n";
    text += booleanLine(s.CrossHair);
    text += booleanLine(s.Macro);
    text += integerLine(s.Squeeze);
    text += integerLine(s.SqueezeFit);
    text += FormatIniReal(s.FbRefference) + "\r\n";
    text += integerLine(s.MemBank);
    text += integerLine(s.ShimSignage);
    text += booleanLine(s.MaxLine);
    return text;
}

void ReadSettingsText(const std::string& file_name, const std::string& text, KorvaneState& state) {
    // Every value is read before any is stored, so a damaged file changes nothing.
    KorvaneState read = state;
    Setup& s = read.SetupSettings;
    TextReader reader(file_name, text);
    // Our writes never leave an empty file; reading one would give all-zero settings.
    if (text.find_first_not_of(" \t\r\n") == std::string::npos) {
        reader.fail("the file is empty");
    }
    // Each value takes its own line: the value is read, then skipLine moves to the next line.
    const auto integer = [&reader] {
        const std::int32_t value = reader.readInteger();
        reader.skipLine();
        return value;
    };
    // Only 1 is true; 2 or any other number reads as false.
    const auto boolean = [&integer] { return integer() == 1; };
    const auto real = [&reader] {
        const double value = reader.readReal();
        reader.skipLine();
        return value;
    };
    read.MeasureAreaX = integer();
    read.MeasureAreaY = integer();
    s.MSx = integer();
    s.MSy = integer();
    s.BarGraph = boolean();
    const std::string unit_line = reader.readLine();
    // An empty unit line keeps metres, the default, rather than storing a line end as the unit.
    s.MeterFeet =
        unit_line.empty() ? u'M' : static_cast<char16_t>(static_cast<unsigned char>(unit_line[0]));
    s.MeetZoomFactor = integer();
    read.FocusScaleAvarage = integer();
    s.Gain = integer();
    s.GraphGain = integer();
    read.Meting.FocalLenght = real();
    const std::string language = reader.readLine();
    // A blank language line gives English; any other line is stored untrimmed.
    s.Language = Trimmed(language).empty() ? DefaultLanguage : language;
    s.CrossHair = boolean();
    s.Macro = boolean();
    s.Squeeze = integer();
    s.SqueezeFit = integer();
    s.FbRefference = real();
    s.MemBank = integer();
    s.ShimSignage = integer();
    s.MaxLine = boolean();
    // The only write to the caller's state, made after every line has been read.
    state = std::move(read);
}

void ReadIniFile(KorvaneState& state) {
    const std::string path = StationPath(state.Dir, SettingsFileName);
    const std::optional<std::string> content = ReadFileText(path);
    if (!content) {
        // Writes the defaults at once, so the next start finds a file. applyDefaults sets only its
        // listed fields.
        applyDefaults(state);
        WriteIniFile(state);
        return;
    }
    try {
        ReadSettingsText(path, *content, state);
    } catch (const StationFileError& error) {
        // The file is left as it is; a copy beside it survives whatever is done with it next.
        const std::string copy = path + DamagedCopySuffix;
        std::string kept = ". A copy of the file is kept as " + copy + ".";
        try {
            WriteFileText(copy, *content);
        } catch (const StationFileError& copy_error) {
            // The read error is still thrown, with this note in place of the copy's name.
            kept = ". No copy of it could be kept: " + std::string(copy_error.what());
        }
        throw StationFileError(error.what() + kept);
    }
}

void WriteIniFile(const KorvaneState& state) {
    WriteFileText(StationPath(state.Dir, SettingsFileName), SettingsFileText(state));
}

} // namespace korvane
