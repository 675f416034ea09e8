#pragma once

#include <span>

namespace korvane {

// One row of the translation table: the texts of a message key or a control, per language.
// An empty (null) Chinese or Spanish text falls back to English.
struct TranslationRow {
    const char* name;
    const char* english;
    const char* chinese;
    const char* spanish;
};

std::span<const TranslationRow> MessageRows();
std::span<const TranslationRow> CaptionRows();
// Item lists, one row per item, named "<control>/<index>".
std::span<const TranslationRow> ItemRows();
// Tool tips, by the control's object name, or "<control>/<index>" for an item of its list.
std::span<const TranslationRow> ToolTipRows();

} // namespace korvane
