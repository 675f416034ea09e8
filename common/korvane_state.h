#pragma once

#include "common/records.h"
#include "common/scale_check_record.h"

#include <cstdint>
#include <optional>
#include <string>

namespace korvane {

// The homing run (`fase`): the first run to the end stop, the slow second run, homed.
enum class HomingPhase { NotStarted = 0, FirstRun = 1, SecondRun = 2, Homed = 3 };

// Every record and value the program shares between its parts. The main window owns
// the one instance; subsystem code gets it by reference, and tests build a fresh one.
struct KorvaneState {
    // Settings and measurement.
    Setup SetupSettings;
    MetingRecord Meting;
    MeetWaardenArray MeetWaarden;
    int MeasureAreaX = 0;
    int MeasureAreaY = 0;
    int FocusScaleAvarage = 0;
    int Shape = 0;

    // Actuator link.
    IORecord IOWaarden;
    SendStringArray SendString{};
    int TargetLocation = 0;
    int PreviousLocation = 0;
    int PreviousLogic = 0;
    int AntiDender = 0;             // debounce count of the inputs
    bool EindsstandBereikt = false; // the end stop has been reached
    bool FocusActive = false;
    HomingPhase fase = HomingPhase::NotStarted;
    // The drive's play as auto focus last measured it, actuator counts; none until measured.
    // Presets and the through-focus record are corrected by it.
    std::optional<int> DrivePlayCounts;
    // From the station's optics file; not given until it is read.
    CameraOptics Optics;

    // Positions and distances.
    AfstandTabel Afstandtabel;
    // What follows the infinity reference on the distance table file's first line, as read
    // (with the blank before it): the station's own note, given back when the table is stored.
    std::string InfinityReferenceNote;
    int CurrentWaarde = 0;
    int Feet = 0;
    int Inches = 0;
    int MODshortLenght = 0;
    int MODLongLenght = 0;
    bool FocusMouseDown = false;
    bool FocusAtPreset = false;
    bool FocusAtRecall = false;

    // The lens on the bench: the serial number last stored or recalled in the lens memory, under
    // which its checks are kept. None until then.
    std::optional<std::int32_t> LensSerialNumber;
    // Its make and model as typed with the serial number; empty when none was.
    std::string LensMakeModel;

    // The last guided check of the focus scale.
    ScaleCheckResult ScaleCheck;

    // Zoom track.
    ZoomTrackArray ZoomTrack;
    int ZTNummer = 0;
    bool ZTgraph = false;

    // Application shell.
    ErrorSlotArray ErrorArray;
    std::string Dir;
    bool Capturestarted = false;
    bool FullScreen = false;
    bool Alternate = false;
    bool QMenu = false;
    bool ChangeGraphGain = false;
};

} // namespace korvane
