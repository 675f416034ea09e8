#include "storage/distance_table_file.h"

#include "storage/file_text.h"
#include "storage/station_file_error.h"
#include "storage/text_reader.h"

#include <array>

namespace korvane {

namespace {

constexpr const char* FeetMarker = "FEET";
constexpr int MetricScale = 0;
constexpr int FeetScale = 1;

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Reads one entry line into the next row of its bank, checking the table's limits.
class SectionReader {
  public:
    SectionReader(TextReader& reader, AfstandTabel& table, int scale)
        : reader_(reader), table_(table), scale_(scale) {}

    // Returns the label of the entry read.
    std::string readEntry() {
        const int bank = reader_.readInteger();
        if (bank < 0 || bank >= PresetBanks) {
            reader_.fail("bank " + std::to_string(bank) + " is not 0, 1 or 2");
        }
        AfstandRecord record;
        record.CollimatorRequired = reader_.readInteger();
        record.Waarde = reader_.readInteger();
        const int row = rows_[static_cast<std::size_t>(bank)];
        if (row > PresetRows) {
            reader_.fail("more than " + std::to_string(PresetRows) + " rows in bank " +
                         std::to_string(bank));
        }
        record.Afstand = trimmed(reader_.readLine());
        table_[row][bank][scale_] = record;
        last_row_ = row;
        last_bank_ = bank;
        ++rows_[static_cast<std::size_t>(bank)];
        return table_[row][bank][scale_].Afstand;
    }

    void clearLastEntry() { table_[last_row_][last_bank_][scale_] = AfstandRecord{}; }

  private:
    TextReader& reader_;
    AfstandTabel& table_;
    int scale_;
    std::array<int, PresetBanks> rows_{1, 1, 1};
    int last_row_ = 1;
    int last_bank_ = 0;
};

void writeEntries(std::string& text, const AfstandTabel& table, int scale) {
    for (int bank = 0; bank <= 1; ++bank) {
        for (int row = 1; row <= PresetRows && !trimmed(table[row][bank][scale].Afstand).empty();
             ++row) {
            const AfstandRecord& entry = table[row][bank][scale];
            text += std::to_string(bank) + " " + std::to_string(entry.CollimatorRequired) + " " +
                    std::to_string(entry.Waarde) + " " + entry.Afstand + "\r\n";
        }
    }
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
    reader.skipLine();

    SectionReader metric(reader, table, MetricScale);
    for (;;) {
        if (reader.atEnd()) {
            reader.fail(std::string("the metric list does not end with a \"") + FeetMarker +
                        "\" line");
        }
        if (metric.readEntry() == FeetMarker) {
            break;
        }
    }
    metric.clearLastEntry();

    SectionReader feet(reader, table, FeetScale);
    do {
        feet.readEntry();
    } while (!reader.atEnd());

    state.SetupSettings.BFAfstand = infinity_reference;
    state.Afstandtabel = table;
}

std::string DistanceTableText(const KorvaneState& state) {
    std::string text = std::to_string(state.SetupSettings.BFAfstand) + "\r\n";
    writeEntries(text, state.Afstandtabel, MetricScale);
    text += std::string("1 0 1 ") + FeetMarker + "\r\n";
    writeEntries(text, state.Afstandtabel, FeetScale);
    return text;
}

void WriteLocFile(const KorvaneState& state) {
    WriteFileText(StationPath(state.Dir, DistanceTableWrittenFileName), DistanceTableText(state));
}

} // namespace korvane
