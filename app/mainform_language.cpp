#include "app/mainform.h"

#include "app/history_view.h"

#include "app/camera_tools.h"
#include "app/control_factory.h"
#include "app/measure_tools.h"
#include "app/preset_screen.h"
#include "app/scale_check_view.h"
#include "app/version.h"
#include "storage/file_text.h"
#include "storage/settings_file.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

namespace korvane {

void TMainform::runAction(const std::function<void()>& action) {
    try {
        action();
    } catch (const std::exception& error) {
        devices_.dialogs.showMessage(MessageKind::Error, error.what());
    }
}

void TMainform::ReadIniFile() {
    korvane::ReadIniFile(state_);
}

void TMainform::WriteIniFile() {
    // A file that could not be read whole (damaged, or start-up stopped before it) would be
    // replaced by values that never came from it.
    if (settings_read_whole_) {
        korvane::WriteIniFile(state_);
    }
}

std::string TMainform::messageText(const std::string& key) const {
    return translator_.GetTextOrDefault(key);
}

void TMainform::applyStoredLanguage() {
    const std::optional<Language> language = LanguageFromName(state_.SetupSettings.Language);
    if (!language) {
        // An instrument that stays dark over one word helps nobody. The stored line is kept
        // until a language is chosen.
        translator_.setLanguage(Language::English, *this);
        // Shown once start-up has run to its end: a notice must not keep the port closed and
        // the actuator unhomed until someone presses OK.
        QTimer::singleShot(0, this,
                           [this, notice = QuotedField(state_.SetupSettings.Language) +
                                           " in Korvane.ini is not a known language; "
                                           "Korvane uses English. A right click on the "
                                           "information screen chooses the language."] {
                               devices_.dialogs.showMessage(MessageKind::Information, notice);
                           });
        return;
    }
    translator_.setLanguage(*language, *this);
}

void TMainform::switchLanguage(Language language, const char* name) {
    runAction([&] {
        state_.SetupSettings.Language = name;
        translator_.setLanguage(language, *this);
        preset_screen_->showUnit();
        // The captions of the table name no state; the states are named again.
        camera_tools_->showWords();
        measure_tools_->CHSwitch();
        if (scale_check_->scaleCheckShown()) {
            scale_check_->showScaleCheckTable();
        }
        if (history_->shown()) {
            history_->showTexts();
        }
        WriteIniFile();
    });
}

} // namespace korvane
