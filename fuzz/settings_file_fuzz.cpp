// Reads arbitrary text as the settings file. A text that is accepted must come out of writing,
// reading and writing again unchanged; a refused one must change nothing.
#include "fuzz/fuzz_target.h"

#include "storage/settings_file.h"
#include "storage/station_file_error.h"

#include <string>

namespace korvane {
namespace {

constexpr int SettingsFileLines = 20;

// Whether the text is exactly `lines` lines, each ended by CR LF and holding no other line end.
bool hasCrLfLines(const std::string& text, int lines) {
    int ended = 0;
    std::size_t start = 0;
    for (std::size_t end = text.find("\r\n"); end != std::string::npos;
         end = text.find("\r\n", start)) {
        if (text.find_first_of("\r\n", start) != end) {
            return false;
        }
        ++ended;
        start = end + 2;
    }
    return ended == lines && start == text.size();
}

} // namespace
} // namespace korvane

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace korvane;
    const std::string text(reinterpret_cast<const char*>(data), size);

    // Settings that no text of the corpus holds, so that a partly taken-over text shows.
    KorvaneState state;
    state.MeasureAreaX = 321;
    state.SetupSettings.GraphGain = 17;
    state.SetupSettings.MeterFeet = u'F';
    state.SetupSettings.Language = "left from before";
    state.SetupSettings.FbRefference = -2.5;
    const std::string before = SettingsFileText(state);
    try {
        ReadSettingsText("Korvane.ini", text, state);
    } catch (const StationFileError&) {
        CheckProperty(SettingsFileText(state) == before, "a refused text changed the settings");
        return 0;
    }

    const std::string written = SettingsFileText(state);
    CheckProperty(hasCrLfLines(written, SettingsFileLines),
                  "the written file does not have its twenty CR LF lines");
    KorvaneState read_back;
    try {
        ReadSettingsText("Korvane.ini", written, read_back);
    } catch (const StationFileError&) {
        CheckProperty(false, "the written text is refused");
    }
    CheckProperty(SettingsFileText(read_back) == written, "write, read, write is not stable");
    return 0;
}
