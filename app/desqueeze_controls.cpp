/*
 * Builds and drives CameraTools' de-squeeze controls: a split button with a menu of factors, a
 * two-way direction radio group, and a white factor label over the camera picture. The menu items
 * and radio buttons set SetupSettings.Squeeze and SqueezeFit. While the camera is active, each
 * change goes through AnaDeSqueze, which places the picture through hooks_.place_picture, sets the
 * label and button texts from DeSqueezeTextsOf, and remembers the shown pair.
 * buildDeSqueezeControls must run before buildDeSqueezeMenu, because the menu is attached to the
 * Button6 it looks up. Both need Panel14 already built.
 */
#include "app/camera_tools.h"

#include "app/control_factory.h"
#include "app/screen_host.h"

#include <QAction>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QToolButton>

namespace korvane {

namespace {

constexpr int LabelLeft = 25;
constexpr int LabelTop = 4;

} // namespace

void CameraTools::buildDeSqueezeControls(QWidget& window) {
    // The split button names the factor; its arrow and the button itself open the menu.
    Button6 = named<QToolButton>(*Panel14, "Button6");
    // Clicking the button's body opens the same popup as its arrow does.
    QObject::connect(Button6, &QToolButton::clicked, Button6, [this] { Button6DropDownClick(); });

    RadioGroup1 = named<QGroupBox>(*Panel14, "RadioGroup1");
    auto* layout = new QHBoxLayout(RadioGroup1);
    layout->setContentsMargins(4, 0, 4, 0);
    // The order of creation gives each direction its SqueezeFit code: Horizontal at index 0 and
    // Vertical at index 1 among RadioGroup1's radio buttons. showFit and RadioGroup1Click read
    // them back by that index.
    for (const char* item : {"Horizontal", "Vertical"}) {
        auto* direction = new QRadioButton(QString::fromLatin1(item), RadioGroup1);
        layout->addWidget(direction);
        QObject::connect(direction, &QRadioButton::clicked, direction,
                         [this] { RadioGroup1Click(); });
    }

    // The factor's label and the backdrop stand in the camera area, over and under the picture.
    auto* Panel1 = named(window, "Panel1");
    QWidget* Image1 = named(window, "Image1");
    // A picture shown less high than the panel stands on black, as on a monitor.
    QWidget* backdrop = makePanel(Panel1, "PictureBackdrop", Image1->geometry(), Qt::black);
    backdrop->stackUnder(Image1);
    Label6 = new QLabel(Panel1);
    Label6->setObjectName(QStringLiteral("Label6"));
    Label6->move(LabelLeft, LabelTop);
    QPalette palette = Label6->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    Label6->setPalette(palette);
    // The label stays hidden until AnaDeSqueze gives it text and decides whether it is visible.
    Label6->hide();
}

void CameraTools::buildDeSqueezeMenu(QWidget& window) {
    // De-squeeze factors, with their design captions; the language table renames some.
    PopupMenu3 = new QMenu(&window);
    PopupMenu3->setObjectName(QStringLiteral("PopupMenu3"));
    // DeSqueezeCodeOfMenuItem and the items table below look up each action by these object names,
    // so all three must agree.
    const std::pair<const char*, const char*> factors[] = {
        {"Off1", "Off"},
        {"MenuItem1", "1.3 X de-squeeze"},
        {"N15Xdesqueeze1", "1.5 X de-squeeze"},
        {"N165Xdesqueeze1", "1.65 X de-squeeze"},
        {"N185Xdesqueeze1", "1.85 X de-squeeze"},
        {"N20Xdesqueeze1", "2.0 X de-squeeze"},
    };
    for (const auto& [name, caption] : factors) {
        PopupMenu3->addAction(QString::fromLatin1(caption))
            ->setObjectName(QString::fromLatin1(name));
    }

    // The menu is attached before the actions are connected; each item is then found under
    // PopupMenu3 by its object name.
    Button6->setMenu(PopupMenu3);
    const std::pair<const char*, void (CameraTools::*)()> items[] = {
        {"Off1", &CameraTools::Off1Click},
        {"MenuItem1", &CameraTools::MenuItem1Click},
        {"N15Xdesqueeze1", &CameraTools::N15Xdesqueeze1Click},
        {"N165Xdesqueeze1", &CameraTools::N165Xdesqueeze1Click},
        {"N185Xdesqueeze1", &CameraTools::N185Xdesqueeze1Click},
        {"N20Xdesqueeze1", &CameraTools::N20Xdesqueeze1Click},
    };
    for (const auto& [name, handler] : items) {
        auto* item = PopupMenu3->findChild<QAction*>(QString::fromLatin1(name));
        QObject::connect(item, &QAction::triggered, PopupMenu3,
                         [this, handler = handler] { (this->*handler)(); });
        // The menu changes when its captions do (a language switch).
        QObject::connect(item, &QAction::changed, PopupMenu3, [this] { PopupMenu3Change(); });
    }
}

void CameraTools::AnaDeSqueze(int factor, int TypeSqueeze) {
    // Raising the label keeps it above the picture after the picture is placed again.
    Label6->raise();
    // An unknown code (a damaged file) is shown as off: the working frame is cut as off, too.
    hooks_.place_picture(PicturePlacementOf(factor, TypeSqueeze));
    const DeSqueezeTexts texts =
        DeSqueezeTextsOf(factor, TypeSqueeze, [this](std::string_view key) {
            return host_.messageText(std::string(key));
        });
    Label6->setText(QString::fromStdString(texts.label));
    Label6->adjustSize();
    Label6->setVisible(texts.label_visible);
    Button6->setText(QString::fromStdString(texts.button_caption));
    // The pair is remembered so that showDeSqueezeAgain can repeat the last display without
    // reading the settings.
    shown_squeeze_ = factor;
    shown_fit_ = TypeSqueeze;
}

void CameraTools::showDeSqueezeAgain() {
    AnaDeSqueze(shown_squeeze_, shown_fit_);
}

void CameraTools::chooseDeSqueeze(int code) {
    // The factor is set and the settings are written even when the camera is off; in that case the
    // picture and label are left as they are.
    host_.runAction([this, code] {
        Setup& s = state_.SetupSettings;
        s.Squeeze = code;
        if (state_.IOWaarden.CameraActive) {
            AnaDeSqueze(code, s.SqueezeFit);
        }
        host_.storeSettings();
    });
}

void CameraTools::Off1Click() {
    chooseDeSqueeze(*DeSqueezeCodeOfMenuItem("Off1"));
}

void CameraTools::MenuItem1Click() {
    chooseDeSqueeze(*DeSqueezeCodeOfMenuItem("MenuItem1"));
}

void CameraTools::N15Xdesqueeze1Click() {
    chooseDeSqueeze(*DeSqueezeCodeOfMenuItem("N15Xdesqueeze1"));
}

void CameraTools::N165Xdesqueeze1Click() {
    chooseDeSqueeze(*DeSqueezeCodeOfMenuItem("N165Xdesqueeze1"));
}

void CameraTools::N185Xdesqueeze1Click() {
    chooseDeSqueeze(*DeSqueezeCodeOfMenuItem("N185Xdesqueeze1"));
}

void CameraTools::N20Xdesqueeze1Click() {
    chooseDeSqueeze(*DeSqueezeCodeOfMenuItem("N20Xdesqueeze1"));
}

void CameraTools::showFit() {
    const auto directions = RadioGroup1->findChildren<QRadioButton*>();
    // A SqueezeFit outside 0 to 1 (for example -1 or 2) checks no button and leaves the group as
    // it was.
    if (state_.SetupSettings.SqueezeFit >= 0 &&
        state_.SetupSettings.SqueezeFit < directions.size()) {
        directions[state_.SetupSettings.SqueezeFit]->setChecked(true);
    }
}

void CameraTools::RadioGroup1Click() {
    const auto directions = RadioGroup1->findChildren<QRadioButton*>();
    // If several buttons were checked, the last one wins; if none is checked, SqueezeFit keeps its
    // old value.
    for (qsizetype index = 0; index < directions.size(); ++index) {
        if (directions[index]->isChecked()) {
            state_.SetupSettings.SqueezeFit = static_cast<int>(index);
        }
    }
    // Stored with the next settings write, not on its own.
    if (state_.IOWaarden.CameraActive) {
        AnaDeSqueze(state_.SetupSettings.Squeeze, state_.SetupSettings.SqueezeFit);
    }
}

void CameraTools::PopupMenu3Change() {
    if (state_.IOWaarden.CameraActive) {
        AnaDeSqueze(state_.SetupSettings.Squeeze, state_.SetupSettings.SqueezeFit);
    }
}

void CameraTools::Button6DropDownClick() {
    // The popup opens ButtonSize (41) pixels below the button's top-left corner.
    PopupMenu3->popup(Button6->mapToGlobal(QPoint(0, ButtonSize)));
}

} // namespace korvane
