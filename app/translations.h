#pragma once

#include <QString>

#include <optional>
#include <string>
#include <string_view>

class QWidget;

namespace korvane {

enum class Language { English = 1, Chinese = 2, Spanish = 3 };

// The language of a stored name, compared without regard to case; none for an unknown name.
std::optional<Language> LanguageFromName(std::string_view name);

// The window's translation table: messages by key, and the captions and item lists of the
// controls, in English, Chinese and Spanish. English is the fallback of every empty text.
class Translator {
  public:
    Language language() const { return language_; }
    // Makes `language` active and re-applies captions, item lists and tool tips to `window`'s
    // controls; when it is active already, only the tool tips.
    void setLanguage(Language language, QWidget& window);
    // The text of a message key in the active language; empty for an unknown key.
    std::string GetTextOrDefault(std::string_view key) const;
    QString text(std::string_view key) const {
        return QString::fromStdString(GetTextOrDefault(key));
    }
    // The caption of a control by its object name in the active language; empty when it has none.
    QString caption(std::string_view object_name) const;
    // Applies the captions, item lists and tool tips of the active language to the controls of
    // `window`.
    void apply(QWidget& window) const;

  private:
    void applyToolTips(QWidget& window) const;

    Language language_ = Language::English;
};

} // namespace korvane
