/*
 * Builds the service log as one CR LF text. It gathers station facts from the window, then
 * readouts and settings from the state, and ends with the metre and feet preset tables of banks 1
 * and 2. Each table row is a value and a trimmed distance.
 */
#include "app/system_log.h"

#include "app/translations.h"
#include "app/version.h"
#include "common/text_trim.h"
#include "display/number_text.h"

#include <array>

namespace korvane {

namespace {

// Each line ends with CR LF, the table rows included.
constexpr const char* line_end = "\r\n";

std::string yesNo(bool value) {
    return value ? "Yes" : "No";
}

std::string onOff(bool value) {
    return value ? "on" : "off";
}

// The factor of each de-squeeze setting; 0 is off.
constexpr std::array<const char*, 6> squeeze_factors{"off",   "1.3 X",  "2.0 X",
                                                     "1.5 X", "1.85 X", "1.65 X"};

std::string squeezeLine(const Setup& s) {
    std::string line;
    // A setting outside the table gives no de-squeeze text, so the line holds only the fit part,
    // e.g. " / horizontal fit".
    if (s.Squeeze >= 0 && s.Squeeze < static_cast<int>(squeeze_factors.size())) {
        line = std::string("De-squeeze: ") + squeeze_factors[static_cast<std::size_t>(s.Squeeze)];
    }
    // A SqueezeFit of 0 is horizontal; any other value is vertical.
    return line + (s.SqueezeFit == 0 ? " / horizontal fit" : " / vertical fit");
}

// In the words of the offset box's menu, where the setting is chosen; the log is in English.
std::string shimSignageLine(const Setup& s) {
    // A ShimSignage of 0 means looking from the camera; any other value means looking towards it.
    const char* item =
        s.ShimSignage == 0 ? "Signagelookingfromcamera1" : "Signagelookingtowardscamera1";
    return "Shim signage: " + Translator().caption(item).toStdString();
}

void presetRows(std::string& text, const KorvaneState& state, int bank, int scale) {
    // Rows run from 1 to PresetRows, so row 0 of Afstandtabel is never written.
    for (int row = 1; row <= PresetRows; ++row) {
        const AfstandRecord& entry = state.Afstandtabel[row][bank][scale];
        text += std::to_string(entry.Waarde) + "  " + Trimmed(entry.Afstand) + line_end;
    }
}

} // namespace

std::string SystemLogText(const KorvaneState& state, const SystemLogFacts& facts) {
    const Setup& s = state.SetupSettings;
    const IORecord& io = state.IOWaarden;
    std::string text;
    // Appends one line and its CR LF to `text`, which is also where presetRows writes.
    const auto line = [&text](const std::string& content) { text += content + line_end; };
    line("Date & time: " + facts.date_time);
    line(std::string("Version: ") + VersionText);
    line("");
    line("Computer name: " + facts.computer_name);
    line("User name: " + facts.user_name);
    line("COM number: " + facts.port);
    line("Language: " + s.Language);
    line("");
    line("Collimator lens: " + yesNo(io.CollimatorLens));
    line("Actuator limit: " + yesNo(io.ActuatorLimit));
    line("Actuator present: " + yesNo(io.ActuatorPresent));
    line("MOD Short (20cm): " + yesNo(io.MODShort));
    line("MOD Long (67cm): " + yesNo(io.MODLong));
    line("Macro: " + onOff(s.Macro));
    line("Resolution: " + std::to_string(facts.picture_width) + " x " +
         std::to_string(facts.picture_height));
    line("Camera active: " + yesNo(io.CameraActive));
    line("Camera model & sr#: " + facts.camera_name);
    line("VideoLevel: " + std::to_string(state.Meting.VideoLevel));
    line("Zoom factor: " + std::to_string(s.MeetZoomFactor));
    line("Focus average: " + std::to_string(state.FocusScaleAvarage));
    line("Measure size: " + std::to_string(s.MSx) + " x " + std::to_string(s.MSy));
    line("Camera gain: " + std::to_string(s.Gain));
    line(std::string("Graphtype: ") + (s.BarGraph ? "bar" : "line"));
    line("Cross hairs: " + onOff(s.CrossHair));
    line("Graph gain: " + std::to_string(s.GraphGain));
    // The setting is shown as one character when it is below 0x100, and as '?' when it is larger.
    line("Metric- or feetscale: " +
         std::string(1, s.MeterFeet < 0x100 ? static_cast<char>(s.MeterFeet) : '?'));
    // The focal length is given to one decimal place; the BF reference below is given to three.
    line("Focal lenght of lens: " + FixedText(state.Meting.FocalLenght, 1).toStdString());
    line(squeezeLine(s));
    line("BF refference value: " + FixedText(s.FbRefference, 3).toStdString());
    line("Infinity value: " + std::to_string(s.BFAfstand));
    line(shimSignageLine(s));
    line("Memory bank: " + std::to_string(s.MemBank));
    line("");
    // These are the third index of Afstandtabel; banks 1 and 2 are index 0 and 1.
    constexpr int metre = 0;
    constexpr int feet = 1;
    presetRows(text, state, 0, metre);
    line("");
    line("Preset distances (meter), bank 2");
    presetRows(text, state, 1, metre);
    line("");
    line("Preset distances (feet), bank 1");
    presetRows(text, state, 0, feet);
    line("");
    line("Preset distances (feet), bank 2");
    presetRows(text, state, 1, feet);
    return text;
}

} // namespace korvane
