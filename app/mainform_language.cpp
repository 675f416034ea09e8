#include "app/mainform.h"

#include "app/control_factory.h"
#include "app/preset_screen.h"
#include "app/version.h"
#include "storage/file_text.h"
#include "storage/settings_file.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

namespace korvane {

void TMainform::buildInformationScreen() {
    Panel9 = buildScreen(Screen::Information);
    auto* Label1 = control<QLabel>("Label1");
    QFont title = Label1->font();
    title.setBold(true);
    Label1->setFont(title);
    Label1->adjustSize();
    Label2 = control<QLabel>("Label2");
    Label5 = control<QLabel>("Label5");
    connectClicks({
        {"SpeedButton26", &TMainform::SpeedButton26Click},
        {"Button1", &TMainform::Button1Click},
    });

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    auto* English1 = PopupMenu1->addAction(QStringLiteral("English"));
    English1->setObjectName(QStringLiteral("English1"));
    connect(English1, &QAction::triggered, this, [this] { English1Click(); });
    auto* Chinese1 = PopupMenu1->addAction(QStringLiteral("中文"));
    Chinese1->setObjectName(QStringLiteral("Chinese1"));
    connect(Chinese1, &QAction::triggered, this, [this] { Chinese1Click(); });
    for (QWidget* target : {Panel9, static_cast<QWidget*>(Label2)}) {
        target->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(target, &QWidget::customContextMenuRequested, this,
                [this, target](const QPoint& position) {
                    PopupMenu1->popup(target->mapToGlobal(position));
                });
    }
}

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
        AnaDeSqueze(shown_squeeze_, shown_fit_);
        CHSwitch();
        if (!gain_kind_label_->isHidden()) {
            showGainKind();
        }
        if (scaleCheckShown()) {
            showScaleCheckTable();
        }
        WriteIniFile();
    });
}

void TMainform::English1Click() {
    switchLanguage(Language::English, "English");
}

void TMainform::Chinese1Click() {
    switchLanguage(Language::Chinese, "Chinese");
}

void TMainform::SpeedButton19Click() {
    Label2->setText(QString::fromLatin1(VersionText));
    Label2->adjustSize();
    switchTo(Screen::Information);
}

void TMainform::SpeedButton26Click() {
    leaveScreen(Screen::Information);
}

} // namespace korvane
