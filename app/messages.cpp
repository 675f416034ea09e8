/*
 * Maps a message key to its English operator text through a table built once on first call,
 * falling back to the key itself.
 */
#include "app/messages.h"

#include <map>

namespace korvane {

std::string EnglishMessage(const std::string& key) {
    static const std::map<std::string, std::string> texts = {
        {"IDS_104", "Place the field-lens !"},
        {"IDS_205", "Non-existing distance (to short)"},
        {"IDS_206", "Non-existing distance (to long)"},
        {"IDS_208", "Go to infinity position?"},
    };
    const auto found = texts.find(key);
    // An unknown key, such as "IDS_999", comes back unchanged.
    return found == texts.end() ? key : found->second;
}

} // namespace korvane
