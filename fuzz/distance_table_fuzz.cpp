// Reads arbitrary text as the distance table file. Nothing but a StationFileError may come out,
// a refused text must leave the table as it was, and an accepted table must survive the writer:
// written, read back and written again, it is the same table and the same text.
#include "fuzz/fuzz_target.h"

#include "storage/distance_table_file.h"
#include "storage/station_file_error.h"

#include <string>

namespace korvane {
namespace {

// These markers are set before each read and checked after a refused one, so any write to the
// infinity reference or its note by a refused text shows as a difference.
constexpr int InfinityReferenceBefore = 4242;
constexpr const char* InfinityReferenceNoteBefore = " note before";

// Two entries match only when label, value and collimator flag are all equal.
bool sameEntry(const AfstandRecord& a, const AfstandRecord& b) {
    return a.Afstand == b.Afstand && a.Waarde == b.Waarde &&
           a.CollimatorRequired == b.CollimatorRequired;
}

// The walk covers rows first_index to last_index inclusive, every preset bank and both scale
// slots, returning at the first difference.
bool sameTable(const AfstandTabel& a, const AfstandTabel& b) {
    for (int row = AfstandTabel::first_index; row <= AfstandTabel::last_index; ++row) {
        for (int bank = 0; bank < PresetBanks; ++bank) {
            for (int scale = 0; scale <= 1; ++scale) {
                if (!sameEntry(a[row][bank][scale], b[row][bank][scale])) {
                    return false;
                }
            }
        }
    }
    return true;
}

// Every entry different, so that any entry a refused text touched shows.
void fillTable(KorvaneState& state) {
    state.SetupSettings.BFAfstand = InfinityReferenceBefore;
    state.InfinityReferenceNote = InfinityReferenceNoteBefore;
    for (int row = AfstandTabel::first_index; row <= AfstandTabel::last_index; ++row) {
        for (int bank = 0; bank < PresetBanks; ++bank) {
            for (int scale = 0; scale <= 1; ++scale) {
                // The number n is distinct for every entry. If PresetBanks were 3, row 2, bank 1,
                // scale 1 gives (2 * 3 + 1) * 2 + 1 = 15, so the label is "before 15", the value
                // 1015 and the flag 1. Since n % 2 equals the scale, the flag follows the scale
                // slot.
                const int n = (row * PresetBanks + bank) * 2 + scale;
                state.Afstandtabel[row][bank][scale] = {"before " + std::to_string(n), 1000 + n,
                                                        n % 2};
            }
        }
    }
}

bool isTrimmed(const std::string& label) {
    // An empty label counts as trimmed; otherwise neither its first nor its last character may be
    // a space or a tab.
    return label.empty() || (label.front() != ' ' && label.front() != '\t' && label.back() != ' ' &&
                             label.back() != '\t');
}

} // namespace
} // namespace korvane

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace korvane;
    const std::string text(reinterpret_cast<const char*>(data), size);

    KorvaneState state;
    fillTable(state);
    // This copy is compared against the table if the read throws.
    const AfstandTabel before = state.Afstandtabel;
    try {
        ReadDistanceTableText("Korvane-loc.ini", text, state);
    } catch (const StationFileError&) {
        CheckProperty(sameTable(state.Afstandtabel, before), "a refused text changed the table");
        CheckProperty(state.SetupSettings.BFAfstand == InfinityReferenceBefore &&
                          state.InfinityReferenceNote == InfinityReferenceNoteBefore,
                      "a refused text changed the infinity reference or its note");
        return 0;
    }

    // These checks are reached only when the read accepted the text.
    for (int row = AfstandTabel::first_index; row <= AfstandTabel::last_index; ++row) {
        for (int bank = 0; bank < PresetBanks; ++bank) {
            // The marker line ends the metric list and is no preset itself.
            CheckProperty(state.Afstandtabel[row][bank][0].Afstand != "FEET",
                          "the metric list kept its end marker");
            for (int scale = 0; scale <= 1; ++scale) {
                CheckProperty(isTrimmed(state.Afstandtabel[row][bank][scale].Afstand),
                              "a label kept blanks around it");
            }
        }
    }
    KorvaneState accepted;
    // A default state reads the same text, so the round trip does not depend on the values
    // fillTable put in the first state.
    ReadDistanceTableText("Korvane-loc.ini", text, accepted);
    const std::string written = DistanceTableText(accepted);
    KorvaneState again;
    try {
        ReadDistanceTableText("Korvane-loc.ini", written, again);
    } catch (const StationFileError&) {
        CheckProperty(false, "the writer produced a table the reader refuses");
    }
    CheckProperty(sameTable(again.Afstandtabel, accepted.Afstandtabel) &&
                      again.SetupSettings.BFAfstand == accepted.SetupSettings.BFAfstand &&
                      again.InfinityReferenceNote == accepted.InfinityReferenceNote,
                  "a table changed on its way through the writer");
    // Writing the reread table must give back the very same text, so the written form is a fixed
    // point.
    CheckProperty(DistanceTableText(again) == written, "writing the table again changed its text");
    return 0;
}
