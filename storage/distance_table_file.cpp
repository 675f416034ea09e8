/*
 * Reads and writes the preset distance table file. The first line holds the infinity reference and
 * its note. It is followed by "bank collimator value label" lines for the metric scale, a "FEET"
 * marker line, and the feet entries. SectionReader puts each entry into the next free row of its
 * bank, counting from 1. The reader fills a copy of the table and hands the copy, the reference
 * and the note to the state only after both lists have been read. The writer emits each bank's
 * rows up to its last used one, after checkLabel refuses labels that would read back differently.
 */
#include "storage/distance_table_file.h"

#include "common/text_trim.h"
#include "storage/file_text.h"
#include "storage/station_file_error.h"
#include "storage/text_reader.h"

#include <array>
#include <optional>
#include <string>
#include <utility>

namespace korvane {

namespace {

constexpr const char* FeetMarker = "FEET";
// Index into the last dimension of table[row][bank][scale].
constexpr int MetricScale = 0;
constexpr int FeetScale = 1;

// Reads one section's entry lines into the next row of their bank, checking the table's limits.
class SectionReader {
  public:
    SectionReader(TextReader& reader, AfstandTabel& table, int scale)
        : reader_(reader), table_(table), scale_(scale) {}

    // Reads one entry line. Returns false for the metric list's marker line, which ends the
    // list and takes no row, so a bank may hold 30 metric rows before it.
    bool readEntry() {
        const int bank = reader_.readInteger();
        if (bank < 0 || bank >= PresetBanks) {
            reader_.fail("bank " + std::to_string(bank) + " is not 0, 1 or 2");
        }
        AfstandRecord record;
        record.CollimatorRequired = reader_.readInteger();
        record.Waarde = reader_.readInteger();
        // rows_ starts at 1 for each bank, so this is the next free row. After PresetRows entries
        // it is PresetRows + 1.
        const int row = rows_[static_cast<std::size_t>(bank)];
        // An entry beyond the last row is refused, unless it is the metric marker, which takes no
        // row. That lets a full bank be followed by the marker. The check peeks at the label
        // before readLine so that the error still names this line.
        if (row > PresetRows && !(endsAtMarker() && restOfLineIsMarker())) {
            reader_.fail("more than " + std::to_string(PresetRows) + " rows in bank " +
                         std::to_string(bank));
        }
        record.Afstand = Trimmed(reader_.readLine(), " \t");
        // Only the metric list ends at "FEET"; in the feet list it is an ordinary label.
        if (endsAtMarker() && record.Afstand == FeetMarker) {
            return false;
        }
        table_[row][bank][scale_] = std::move(record);
        ++rows_[static_cast<std::size_t>(bank)];
        return true;
    }

  private:
    bool endsAtMarker() const { return scale_ == MetricScale; }

    // Looks at the label without leaving the line, so that an error still names this line.
    bool restOfLineIsMarker() const {
        // Reads from a copy, so the real reader's position is unchanged.
        TextReader ahead = reader_;
        return Trimmed(ahead.readLine(), " \t") == FeetMarker;
    }

    TextReader& reader_;
    AfstandTabel& table_;
    int scale_;
    std::array<int, PresetBanks> rows_{1, 1, 1};
};

// A label of blanks only counts as empty.
bool isEmpty(const AfstandRecord& entry) {
    return Trimmed(entry.Afstand, " \t").empty() && entry.Waarde == 0 &&
           entry.CollimatorRequired == 0;
}

// The last row of a bank's list that holds anything; 0 for an empty list.
int lastUsedRow(const AfstandTabel& table, int bank, int scale) {
    // Scans downwards so that trailing empty rows are dropped while empty rows between used ones
    // stay. With rows 1 and 4 used, rows 2 and 3 are written as zero lines and the reader refills
    // the same rows.
    for (int row = PresetRows; row >= 1; --row) {
        if (!isEmpty(table[row][bank][scale])) {
            return row;
        }
    }
    return 0;
}

// The writer refuses a label that the reader would take for something else, rather than
// store a table that reads back different.
void checkLabel(const std::string& file_name, const AfstandRecord& entry, int row, int bank,
                int scale) {
    const std::string where = file_name + ": the label of row " + std::to_string(row) +
                              " of bank " + std::to_string(bank);
    if (entry.Afstand.find_first_of("\r\n") != std::string::npos) {
        throw StationFileError(where + " holds a line end");
    }
    if (scale == MetricScale && Trimmed(entry.Afstand, " \t") == FeetMarker) {
        throw StationFileError(where + " is \"" + FeetMarker + "\", which ends the metric list");
    }
}

void writeEntries(std::string& text, const std::string& file_name, const AfstandTabel& table,
                  int scale) {
    for (int bank = 0; bank < PresetBanks; ++bank) {
        const int last_row = lastUsedRow(table, bank, scale);
        for (int row = 1; row <= last_row; ++row) {
            const AfstandRecord& entry = table[row][bank][scale];
            checkLabel(file_name, entry, row, bank, scale);
            text += std::to_string(bank) + " " + std::to_string(entry.CollimatorRequired) + " " +
                    std::to_string(entry.Waarde);
            // An empty label leaves the line ending after the value.
            if (!entry.Afstand.empty()) {
                text += " " + entry.Afstand;
            }
            text += "\r\n";
        }
    }
}

std::string tableText(const KorvaneState& state, const std::string& file_name) {
    // The note follows the number directly, with no separator added, because the reader takes the
    // rest of the first line after the integer as the note.
    std::string text =
        std::to_string(state.SetupSettings.BFAfstand) + state.InfinityReferenceNote + "\r\n";
    writeEntries(text, file_name, state.Afstandtabel, MetricScale);
    // The marker names bank 1 so that it passes the reader's bank check; its numbers are read and
    // dropped.
    text += std::string("1 0 1 ") + FeetMarker + "\r\n";
    writeEntries(text, file_name, state.Afstandtabel, FeetScale);
    return text;
}

} // namespace

void ResetPresetMemory(KorvaneState& state) {
    for (auto& row : state.Afstandtabel) {
        for (auto& bank : row) {
            for (auto& entry : bank) {
                entry = AfstandRecord{};
            }
        }
    }
}

void ReadLocFile(KorvaneState& state) {
    const std::string path = StationPath(state.Dir, DistanceTableFileName);
    const std::optional<std::string> content = ReadFileText(path);
    if (!content) {
        // Unlike the other station files, a missing table is an error and not a default.
        throw StationFileError(path + ": the distance table file is missing");
    }
    ReadDistanceTableText(path, *content, state);
}

void ReadDistanceTableText(const std::string& file_name, const std::string& text,
                           KorvaneState& state) {
    // The table is filled in a copy and taken over only when the whole file has been read.
    AfstandTabel table = state.Afstandtabel;
    TextReader reader(file_name, text);
    const int infinity_reference = reader.readInteger();
    std::string infinity_reference_note = reader.readLine();

    SectionReader metric(reader, table, MetricScale);
    // The end is checked before each entry, so a text that runs out before the marker fails with a
    // message naming the marker.
    do {
        if (reader.atEnd()) {
            reader.fail(std::string("the metric list does not end with a \"") + FeetMarker +
                        "\" line");
        }
    } while (metric.readEntry());

    SectionReader feet(reader, table, FeetScale);
    do {
        feet.readEntry();
    } while (!reader.atEnd());

    // Reached only when both lists have been read, so any throw above leaves the state unchanged.
    state.SetupSettings.BFAfstand = infinity_reference;
    state.InfinityReferenceNote = std::move(infinity_reference_note);
    state.Afstandtabel = table;
}

std::string DistanceTableText(const KorvaneState& state) {
    return tableText(state, DistanceTableFileName);
}

void WriteLocFile(const KorvaneState& state) {
    const std::string path = StationPath(state.Dir, DistanceTableFileName);
    // The text is built first, so a refused label throws before the backup or the table file is
    // touched.
    const std::string text = tableText(state, path);
    // With no previous file there is nothing to back up, and the table file is simply written.
    if (const std::optional<std::string> previous = ReadFileText(path)) {
        try {
            WriteFileText(StationPath(state.Dir, DistanceTableBackupFileName), *previous);
        } catch (const StationFileError& error) {
            // The backup failed, so the table file is not written.
            throw StationFileError(std::string(error.what()) + "; " + path + " is left as it was");
        }
    }
    WriteFileText(path, text);
}

} // namespace korvane
