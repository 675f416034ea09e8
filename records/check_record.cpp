/*
 * Kinds and outcomes are turned into the words they are stored as, and back, by a linear search
 * through two small tables. Each value has its own word, so the two directions are inverses of
 * each other.
 */
#include "records/check_record.h"

#include <array>
#include <utility>

namespace korvane {

namespace {

// The size in the type must equal the number of entries; a value left out of a table gets empty
// text.
constexpr std::array<std::pair<CheckKind, std::string_view>, 6> KindTexts{{
    {CheckKind::ScaleCheck, "scale_check"},
    {CheckKind::ZoomTrack, "zoom_track"},
    {CheckKind::AutoFocus, "auto_focus"},
    {CheckKind::ThroughFocus, "through_focus"},
    {CheckKind::BackFocusOffset, "back_focus_offset"},
    {CheckKind::Report, "report"},
}};

constexpr std::array<std::pair<CheckOutcome, std::string_view>, 3> OutcomeTexts{{
    {CheckOutcome::Completed, "completed"},
    {CheckOutcome::Cancelled, "cancelled"},
    {CheckOutcome::Failed, "failed"},
}};

template <typename Enum, std::size_t N>
std::string_view textOf(const std::array<std::pair<Enum, std::string_view>, N>& table, Enum value) {
    for (const auto& [entry, text] : table) {
        if (entry == value) {
            return text;
        }
    }
    // An empty view is returned for a value absent from the table, and that empty text is what
    // would be stored.
    return {};
}

template <typename Enum, std::size_t N>
std::optional<Enum> valueOf(const std::array<std::pair<Enum, std::string_view>, N>& table,
                            std::string_view text) {
    for (const auto& [entry, entry_text] : table) {
        // The match is exact and case-sensitive: "Report" gives none.
        if (entry_text == text) {
            return entry;
        }
    }
    return std::nullopt;
}

} // namespace

std::string_view CheckKindText(CheckKind kind) {
    return textOf(KindTexts, kind);
}

std::optional<CheckKind> CheckKindOfText(std::string_view text) {
    return valueOf(KindTexts, text);
}

std::string_view CheckOutcomeText(CheckOutcome outcome) {
    return textOf(OutcomeTexts, outcome);
}

std::optional<CheckOutcome> CheckOutcomeOfText(std::string_view text) {
    return valueOf(OutcomeTexts, text);
}

} // namespace korvane
