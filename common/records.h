#pragma once

#include "common/constants.h"
#include "common/indexed_array.h"

#include <array>
#include <cstdint>
#include <string>

namespace korvane {

// Operator settings; the stored ones live in the settings file.
struct Setup {
    bool BarGraph = false;
    int MSx = 0;
    int MSy = 0;
    double ScaleImageX = 0.0;
    double ScaleImageY = 0.0;
    int Zoomposition = 0;
    int MeetZoomFactor = 0;
    int Gain = 0;
    int GraphGain = 0;
    char16_t MeterFeet = 0;
    int BFAfstand = 0;
    bool ServiceMode = false;
    std::string Language;
    bool CrossHair = false;
    bool Macro = false;
    int Squeeze = 0;
    int SqueezeFit = 0;
    double FbRefference = 0.0;
    int MemBank = 0;
    int ShimSignage = 0;
    bool MaxLine = false;
    bool BFOEnabled = false;
    bool SetRef = false;
    bool SearchZoomTrack = false;
};

// The camera and the relay optics between it and the lens's image, for frequencies in line
// pairs per mm at that image; a figure at 0 is not given.
struct CameraOptics {
    double pixel_pitch_um = 0.0;
    double magnification = 0.0; // size on the sensor over size at the lens's image
};

// The current measurement and the focus values shared across the program.
struct MetingRecord {
    double Gemiddelde = 0.0;
    double GemiddeldeHoog = 0.0;
    double GemiddeldeLaag = 0.0;
    double ContrastV = 0.0;
    double ContrastH = 0.0;
    int LongMax = 0;
    double HoogsteH = 0.0;
    int Locatie = 0;
    int LocatieHoogsteH = 0;
    double HoogsteV = 0.0;
    int LocatieHoogsteV = 0;
    int BFOffset = 0;
    int FocusPosRuw = 0;
    int FocusPosFine = 0;
    double FocalLenght = 0.0;
    double FocalDistance = 0.0;
    int VideoLevel = 0;
    std::string ReportName;
    double RefHighValueH = 0.0;
    double RefHighValueV = 0.0;
    double GemiddeldeNiveau = 0.0;
    int SearchY = 0;
    int SearchX = 0;
};

// One history sample: [0] horizontal contrast, [1] vertical contrast, [2] actuator position.
using MeetSample = std::array<double, 3>;
// Sample 300 is the newest, 1 the oldest.
using MeetWaardenArray = IndexedArray<MeetSample, 1, HistorySamples>;

// Actuator inputs and device presence.
struct IORecord {
    bool CollimatorLens = false;
    bool ActuatorLimit = false;
    bool ActuatorPresent = false;
    bool CameraPresent = false;
    bool CameraActive = false;
    bool MODShort = false;
    bool MODLong = false;
};

// Parameters of the actuator command about to be sent; slot 0 is never sent.
using SendStringArray = std::array<std::int32_t, SendStringSlots>;

// One calibrated preset distance.
struct AfstandRecord {
    std::string Afstand;        // label; empty marks an unused entry
    int Waarde = 0;             // target position in counts; 0 means unassigned
    int CollimatorRequired = 0; // 1: the collimator lens must be fitted
};

// Indexed [row 1..30][bank 0..2][scale 0..1]; scale 0 is metric, 1 feet.
using PresetScales = IndexedArray<AfstandRecord, 0, 1>;
using PresetBanksOfRow = IndexedArray<PresetScales, 0, PresetBanks - 1>;
using AfstandTabel = IndexedArray<PresetBanksOfRow, 1, PresetRows>;

// One zoom-track point.
struct ZoomTrackRecord {
    double FocalLenght = 0.0; // mm
    double BFAfwijking = 0.0; // mm, back-focus deviation
    int TargetLocation = 0;   // counts, where the target stood when the point was stored
};
using ZoomTrackArray = IndexedArray<ZoomTrackRecord, 0, ZoomTrackPoints - 1>;

using ErrorSlotArray = IndexedArray<std::int32_t, 0, ErrorSlots - 1>;

// Error slots with a meaning of their own.
inline constexpr int CameraErrorSlot = 0;
inline constexpr int ActuatorErrorSlot = 1;

} // namespace korvane
