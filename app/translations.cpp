/*
 * Turns a stored language name into a Language and applies the table's texts to the controls of a
 * Qt window. The Translator keeps the active language. setLanguage re-applies everything through
 * apply only when the language changes; otherwise it re-applies just the tool tips. Every lookup
 * goes through textOf, which falls back to English when the chosen column is null or empty.
 * Controls are found by object name below the window, skipping widgets that belong to another
 * top-level window, such as dialogs parented to it.
 */
#include "app/translations.h"

#include "app/translation_table.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QWidget>

#include <algorithm>
#include <cctype>

namespace korvane {

namespace {

// The order matters only if two names could match the same input; LanguageFromName returns the
// first match, for example "CHINESE" gives Chinese.
constexpr std::pair<std::string_view, Language> language_names[] = {
    {"English", Language::English},
    {"Chinese", Language::Chinese},
    {"Spanish", Language::Spanish},
};

// The four-iterator std::equal also compares lengths, so "Eng" does not match "English". The cast
// to unsigned char keeps std::tolower defined for non-ASCII bytes such as UTF-8.
bool sameIgnoringCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

// English, and any other value, reads the english column. The English text itself is never checked
// for null.
const char* textOf(const TranslationRow& row, Language language) {
    const char* text = language == Language::Chinese   ? row.chinese
                       : language == Language::Spanish ? row.spanish
                                                       : row.english;
    return text != nullptr && *text != '\0' ? text : row.english;
}

// The controls of `window` named `name`. The keypad dialogs are the window's children but keep
// their own fixed texts.
QList<QObject*> controlsNamed(QWidget& window, const QString& name) {
    QList<QObject*> controls;
    // findChildren searches only descendants, so the window is tested on its own; this is how
    // "Mainform" reaches the window title.
    if (window.objectName() == name) {
        controls.append(&window);
    }
    for (QObject* control : window.findChildren<QObject*>(name)) {
        // Objects that are not widgets, such as actions, have no window and are always kept.
        if (const auto* widget = qobject_cast<QWidget*>(control);
            widget == nullptr || widget->window() == &window) {
            controls.append(control);
        }
    }
    return controls;
}

// The item `index` of a control's list, by its path "<control>/<index>"; none when there is
// no such item.
QRadioButton* itemAt(QWidget& window, const char* path_text) {
    const QString path = QString::fromLatin1(path_text);
    const QString control_name = path.section(QLatin1Char('/'), 0, 0);
    bool is_index = false;
    // A path without a slash, or with a part that is not a number, leaves is_index false. For
    // example "RadioGroup1/1" gives the control "RadioGroup1" and the index 1.
    const int index = path.section(QLatin1Char('/'), 1, 1).toInt(&is_index);
    // This takes the first group box with that name anywhere below the window and does not apply
    // controlsNamed's same-window filter.
    auto* group = window.findChild<QGroupBox*>(control_name);
    if (group == nullptr || !is_index || index < 0) {
        return nullptr;
    }
    const auto buttons = group->findChildren<QRadioButton*>();
    // With two buttons, index 2 gives none, so a row beyond the list has no effect.
    return index < buttons.size() ? buttons[index] : nullptr;
}

void setCaption(QObject& control, const QString& text) {
    // Radio buttons and check boxes are abstract buttons, so they are caught here first. Only a
    // top-level widget that is none of these types gets the text as its window title; any other
    // object is left unchanged.
    if (auto* button = qobject_cast<QAbstractButton*>(&control)) {
        button->setText(text);
    } else if (auto* label = qobject_cast<QLabel*>(&control)) {
        label->setText(text);
        label->adjustSize(); // the window's labels stand on their own, sized to their text
    } else if (auto* group = qobject_cast<QGroupBox*>(&control)) {
        group->setTitle(text);
    } else if (auto* action = qobject_cast<QAction*>(&control)) {
        action->setText(text);
    } else if (auto* widget = qobject_cast<QWidget*>(&control);
               widget != nullptr && widget->isWindow()) {
        widget->setWindowTitle(text);
    }
}

} // namespace

// Unknown names, including empty ones, give nullopt.
std::optional<Language> LanguageFromName(std::string_view name) {
    for (const auto& [known, language] : language_names) {
        if (sameIgnoringCase(name, known)) {
            return language;
        }
    }
    return std::nullopt;
}

void Translator::setLanguage(Language language, QWidget& window) {
    if (language == language_) {
        // The captions stay as the window set them, states and all ("Feet", "Off"); tool tips
        // name no state and are set every time, at start-up the first time.
        applyToolTips(window);
        return;
    }
    // The language is stored first because apply reads language_ for every row.
    language_ = language;
    apply(window);
}

std::string Translator::GetTextOrDefault(std::string_view key) const {
    const auto rows = MessageRows();
    const auto row = std::find_if(rows.begin(), rows.end(),
                                  [key](const TranslationRow& r) { return key == r.name; });
    // For example, "IDS_94" in Chinese has a null Chinese text and gives "Feet". An unknown key
    // gives an empty string.
    return row == rows.end() ? std::string() : std::string(textOf(*row, language_));
}

QString Translator::caption(std::string_view object_name) const {
    const auto rows = CaptionRows();
    const auto row = std::find_if(rows.begin(), rows.end(), [object_name](const TranslationRow& r) {
        return object_name == r.name;
    });
    // An unknown name gives an empty string, and "English1" gives "English" in every language.
    return row == rows.end() ? QString() : QString::fromUtf8(textOf(*row, language_));
}

void Translator::apply(QWidget& window) const {
    for (const TranslationRow& row : CaptionRows()) {
        const QString text = QString::fromUtf8(textOf(row, language_));
        for (QObject* control : controlsNamed(window, QString::fromLatin1(row.name))) {
            setCaption(*control, text);
        }
    }
    // Items come after captions, so a button that is both named in the caption rows and listed as
    // an item ends up with the item's text.
    for (const TranslationRow& row : ItemRows()) {
        if (QRadioButton* item = itemAt(window, row.name)) {
            item->setText(QString::fromUtf8(textOf(row, language_)));
        }
    }
    applyToolTips(window);
}

void Translator::applyToolTips(QWidget& window) const {
    for (const TranslationRow& row : ToolTipRows()) {
        const QString text = QString::fromUtf8(textOf(row, language_));
        // A name with a slash is an item path and goes only to that radio button, never to a
        // control whose object name contains a slash.
        if (std::string_view(row.name).find('/') != std::string_view::npos) {
            if (QRadioButton* item = itemAt(window, row.name)) {
                item->setToolTip(text);
            }
            continue;
        }
        for (QObject* control : controlsNamed(window, QString::fromLatin1(row.name))) {
            // Only widgets take a tool tip here; an action with the row's name keeps its own.
            if (auto* widget = qobject_cast<QWidget*>(control)) {
                widget->setToolTip(text);
            }
        }
    }
}

} // namespace korvane
