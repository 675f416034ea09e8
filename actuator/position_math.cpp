/*
 * Converts between controller target locations, distances in millimetres, focus-scale blocks and
 * fine steps, metres and feet, and preset table entries, reading the mount and unit settings from
 * KorvaneState. MODDistance sets the two mount lengths that ModLength, and through it every
 * distance conversion, reads, so it has to run after the macro setting changes.
 */
#include "actuator/position_math.h"

#include "common/numeric.h"
#include "common/text_trim.h"

#include <cmath>
#include <cstdint>

namespace korvane {

namespace {

int scaleOf(const KorvaneState& state) {
    // Metres use the table's scale index 0, and any other unit uses index 1.
    return state.SetupSettings.MeterFeet == u'M' ? 0 : 1;
}

// A default record lives for the whole program, so out-of-range lookups can return a reference.
const AfstandRecord empty_entry{};

} // namespace

void MODDistance(KorvaneState& state) {
    const int macro = state.SetupSettings.Macro ? MacroLenght : 0;
    state.MODshortLenght = MODshortBasicLenght - SwitchOffset - macro;
    state.MODLongLenght = MODlongBasicLenght - SwitchOffset - macro;
}

int ModLength(const KorvaneState& state) {
    return state.IOWaarden.MODShort ? state.MODshortLenght : state.MODLongLenght;
}

double CalcEncoderToDistance(const KorvaneState& state, int EncoderPos) {
    const double Lengte =
        static_cast<double>(SpindleLength - EncoderPos * SpindleRes + ModLength(state));
    // At 0 counts the result is Lengte less SpindleLength, which is the mount length alone.
    if (EncoderPos == 0) {
        return static_cast<double>(Lengte - static_cast<long double>(SpindleLength));
    }
    return Lengte;
}

double CalcTargetToDistance(const KorvaneState& state, int EncoderPos) {
    const int mod = ModLength(state);
    // Not CalcEncoderToDistance: its value at exactly 0 counts would put the target at the far
    // end of the stroke (800 mm beyond the truth) until the first move.
    const double encoder_distance =
        static_cast<double>(SpindleLength - EncoderPos * SpindleRes + mod);
    // This reduces to EncoderPos x SpindleRes + mod: the target distance grows from the mount
    // length by SpindleRes mm per count.
    return static_cast<double>(SpindleLength - static_cast<long double>(encoder_distance) +
                               (mod + mod));
}

int CalcDistanceToTarget(const KorvaneState& state, double Distance) {
    // This is the inverse of CalcTargetToDistance after the 7.25 mm focus offset is removed,
    // rounded to whole counts.
    const long double target =
        ((Distance - static_cast<long double>(ModLength(state))) - FocusDistanceOffsetMm) /
        SpindleRes;
    return static_cast<int>(Round(target));
}

void MeterToFeet(KorvaneState& state, double Meter) {
    const long double t = Meter * 10000.0L;
    // Example: 1 m gives t = 10000, so 3 feet. (10000/3048 - 3)/0.0833 = 3.37, so 3 inches.
    state.Feet = static_cast<int>(Round(t) / 3048);
    state.Inches = static_cast<int>(Trunc((t / 3048 - state.Feet) / 0.0833L));
    // 0.0833 is a little less than a twelfth: the last hundredth of a foot would read 12".
    if (state.Inches >= 12) {
        state.Feet += 1;
        state.Inches -= 12;
    }
}

double FeetToMeter(int Feet, int inch) {
    return static_cast<double>(Feet * 0.3048L + inch * 0.0254L);
}

void CalcEncoderToFocusDraw(KorvaneState& state, int EncoderPos) {
    // Integer division gives the block. The remainder in fine units is rounded and shifted by 4: a
    // remainder of 269 counts gives 269/26.8855 = 10.005, which becomes 10 and then 14.
    const int Mainblock = EncoderPos / BlockSize;
    const auto SmallBlock = Round((EncoderPos - Mainblock * BlockSize) / FineStepCounts) + 4;
    state.Meting.FocusPosRuw = Mainblock + 1;
    state.Meting.FocusPosFine = static_cast<int>(SmallBlock);
}

void CalcTargetLoc(KorvaneState& state) {
    const int R = state.Meting.FocusPosRuw;
    const int F = state.Meting.FocusPosFine;
    // The block's end and the next block's end give the block's length, which is split into
    // FineFocusScale steps.
    const long double block_end_next = (R + 1) * 800 / SpindleRes / 10;
    const long double block_end = R * 800 / SpindleRes / 10;
    const auto step = Round((block_end_next - block_end) / FineFocusScale);
    // A fine position equal to FineFocusScale lands on the block end; each unit below it moves one
    // step back.
    state.TargetLocation = static_cast<int>(Round(block_end) - Round(FineFocusScale - F) * step);
}

const AfstandRecord& CurrentPresetEntry(const KorvaneState& state, int row) {
    const int bank = state.SetupSettings.MemBank;
    // A row outside the table or a bank outside 0 to PresetBanks - 1 returns the empty record
    // instead of indexing.
    if (!AfstandTabel::contains(row) || bank < 0 || bank >= PresetBanks) {
        return empty_entry;
    }
    return state.Afstandtabel[row][bank][scaleOf(state)];
}

void CalcOffsetValue(KorvaneState& state) {
    // A CurrentWaarde of -1 selects the BFAfstand setting as the reference instead of a preset
    // row.
    const int reference = state.CurrentWaarde == -1
                              ? state.SetupSettings.BFAfstand
                              : CurrentPresetEntry(state, state.CurrentWaarde).Waarde;
    state.Meting.BFOffset = state.TargetLocation - reference;
}

std::string PositionEstimation(const KorvaneState& state, int Target) {
    const int scale = scaleOf(state);
    // Only presets that need the collimator lens compete. Because of <=, ties go to the entry
    // scanned last, and any entry 10,000,000 or more counts away is never chosen.
    long long Verschil = 10000000;
    const AfstandRecord* nearest = nullptr;
    for (int Bank = 0; Bank < PresetBanks; ++Bank) {
        for (int Preset = 1; Preset <= PresetRows; ++Preset) {
            const AfstandRecord& entry = state.Afstandtabel[Preset][Bank][scale];
            if (entry.CollimatorRequired != 1) {
                continue;
            }
            const long long VerschilTemp =
                std::llabs(static_cast<long long>(entry.Waarde) - Target);
            if (VerschilTemp <= Verschil) {
                Verschil = VerschilTemp;
                nearest = &entry;
            }
        }
    }
    if (nearest == nullptr) {
        return {};
    }
    const std::string label = Trimmed(nearest->Afstand);
    // The mark compares the preset with the state's TargetLocation: "<" when the preset's value is
    // larger, ">" otherwise.
    return (nearest->Waarde > state.TargetLocation ? "<" : ">") + label;
}

} // namespace korvane
