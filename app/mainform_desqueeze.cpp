/*
 * Builds and drives the de-squeeze controls of the camera tools screen, and the cross-hair toggle.
 * The controls are a tool button that opens a menu of squeeze codes, a horizontal/vertical radio
 * group, and a black backdrop with a white label over the picture panel. Menu items write the
 * chosen code into the setup settings and radio buttons write the direction. While the camera is
 * active, AnaDeSqueze reshapes Image1 through PicturePlacementOf and sets the label and button
 * texts through DeSqueezeTextsOf. buildDeSqueezeControls must run before connectDeSqueezeMenu,
 * which uses the Button6 it assigns.
 */
#include "app/mainform.h"

#include "app/control_factory.h"
#include "app/paint_box.h"
#include "app/shape_widget.h"

#include <QAction>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

namespace korvane {

namespace {

// Offset of the de-squeeze label from Panel1's top-left corner, in pixels.
constexpr int LabelLeft = 25;
constexpr int LabelTop = 4;

} // namespace

void TMainform::buildDeSqueezeControls() {
    // The split button names the factor; its arrow and the button itself open the menu.
    Button6 = control<QToolButton>("Button6");
    // A click on the button body pops the menu as well; the arrow opens it through the menu that
    // connectDeSqueezeMenu sets.
    connect(Button6, &QToolButton::clicked, this, [this] { Button6DropDownClick(); });

    RadioGroup1 = control<QGroupBox>("RadioGroup1");
    auto* layout = new QHBoxLayout(RadioGroup1);
    layout->setContentsMargins(4, 0, 4, 0);
    // RadioGroup1Click stores the index of the checked button among the group's radio children, so
    // the creation order here decides which direction each index stands for.
    for (const char* item : {"Horizontal", "Vertical"}) {
        auto* direction = new QRadioButton(QString::fromLatin1(item), RadioGroup1);
        layout->addWidget(direction);
        // Every button calls the same handler, which finds the checked one itself.
        connect(direction, &QRadioButton::clicked, this, [this] { RadioGroup1Click(); });
    }

    auto* Panel1 = findChild<QWidget*>(QStringLiteral("Panel1"));
    // A picture shown less high than the panel stands on black, as on a monitor.
    QWidget* backdrop = makePanel(Panel1, "PictureBackdrop", Image1->geometry(), Qt::black);
    // Placed directly beneath Image1: where AnaDeSqueze makes the picture lower than its built
    // height, the black backdrop shows around it.
    backdrop->stackUnder(Image1);
    Label6 = new QLabel(Panel1);
    Label6->setObjectName(QStringLiteral("Label6"));
    Label6->move(LabelLeft, LabelTop);
    // The palette is copied, changed and set back, giving white text on the black backdrop.
    QPalette palette = Label6->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    Label6->setPalette(palette);
    // Stays hidden until AnaDeSqueze shows it according to texts.label_visible.
    Label6->hide();
}

void TMainform::connectDeSqueezeMenu() {
    Button6->setMenu(PopupMenu3);
    // Pairs each menu action's object name with its handler; each handler looks up its squeeze
    // code by that same name.
    const std::pair<const char*, void (TMainform::*)()> items[] = {
        {"Off1", &TMainform::Off1Click},
        {"MenuItem1", &TMainform::MenuItem1Click},
        {"N15Xdesqueeze1", &TMainform::N15Xdesqueeze1Click},
        {"N165Xdesqueeze1", &TMainform::N165Xdesqueeze1Click},
        {"N185Xdesqueeze1", &TMainform::N185Xdesqueeze1Click},
        {"N20Xdesqueeze1", &TMainform::N20Xdesqueeze1Click},
    };
    for (const auto& [name, handler] : items) {
        auto* item = PopupMenu3->findChild<QAction*>(QString::fromLatin1(name));
        connect(item, &QAction::triggered, this, handler);
        // The menu changes when its captions do (a language switch).
        connect(item, &QAction::changed, this, [this] { PopupMenu3Change(); });
    }
}

PicturePlacement TMainform::shownPicture() const {
    // Reports Image1's current top and height, which are those of the last AnaDeSqueze call or
    // else the built layout.
    return {Image1->y(), Image1->height()};
}

void TMainform::AnaDeSqueze(int factor, int TypeSqueeze) {
    // Raised above Image1 and the backdrop so the label stays visible over the picture.
    Label6->raise();
    // An unknown code (a damaged file) is shown as off: the working frame is cut as off, too.
    const PicturePlacement picture = PicturePlacementOf(factor, TypeSqueeze);
    // Only the top and height change, while x and width are kept.
    Image1->setGeometry(Image1->x(), picture.top_px, Image1->width(), picture.height_px);
    const DeSqueezeTexts texts =
        DeSqueezeTextsOf(factor, TypeSqueeze,
                         [this](std::string_view key) { return messageText(std::string(key)); });
    Label6->setText(QString::fromStdString(texts.label));
    // Resizes the label to its new text; without this it keeps its old size and a longer text is
    // clipped.
    Label6->adjustSize();
    Label6->setVisible(texts.label_visible);
    Button6->setText(QString::fromStdString(texts.button_caption));
    // Records the code and direction that are now on screen.
    shown_squeeze_ = factor;
    shown_fit_ = TypeSqueeze;
}

void TMainform::chooseDeSqueeze(int code) {
    // runAction turns any std::exception thrown in the body into an error message.
    runAction([this, code] {
        Setup& s = state_.SetupSettings;
        s.Squeeze = code;
        // With the camera off, the code is only stored. Timer4Timer applies a non-zero code once
        // initialisation ends.
        if (state_.IOWaarden.CameraActive) {
            AnaDeSqueze(code, s.SqueezeFit);
        }
        // WriteIniFile writes only if the settings file was read whole.
        WriteIniFile();
    });
}

void TMainform::Off1Click() {
    // The name must be known to DeSqueezeCodeOfMenuItem, because its result is dereferenced
    // without a check.
    chooseDeSqueeze(*DeSqueezeCodeOfMenuItem("Off1"));
}

void TMainform::MenuItem1Click() {
    chooseDeSqueeze(*DeSqueezeCodeOfMenuItem("MenuItem1"));
}

void TMainform::N15Xdesqueeze1Click() {
    chooseDeSqueeze(*DeSqueezeCodeOfMenuItem("N15Xdesqueeze1"));
}

void TMainform::N165Xdesqueeze1Click() {
    chooseDeSqueeze(*DeSqueezeCodeOfMenuItem("N165Xdesqueeze1"));
}

void TMainform::N185Xdesqueeze1Click() {
    chooseDeSqueeze(*DeSqueezeCodeOfMenuItem("N185Xdesqueeze1"));
}

void TMainform::N20Xdesqueeze1Click() {
    chooseDeSqueeze(*DeSqueezeCodeOfMenuItem("N20Xdesqueeze1"));
}

void TMainform::RadioGroup1Click() {
    const auto directions = RadioGroup1->findChildren<QRadioButton*>();
    // Example: with Vertical checked, index 1 becomes SqueezeFit 1. If no button is checked,
    // SqueezeFit keeps its value.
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

void TMainform::PopupMenu3Change() {
    // Re-runs AnaDeSqueze so the label and the button caption take the new texts.
    if (state_.IOWaarden.CameraActive) {
        AnaDeSqueze(state_.SetupSettings.Squeeze, state_.SetupSettings.SqueezeFit);
    }
}

void TMainform::Button6DropDownClick() {
    // Opens the menu ButtonSize pixels below the button's top-left corner, converted to screen
    // coordinates.
    PopupMenu3->popup(Button6->mapToGlobal(QPoint(0, ButtonSize)));
}

void TMainform::CHSwitch() {
    const bool on = state_.SetupSettings.CrossHair;
    // The caption key depends on the state: IDS_105 when the cross-hair is on, otherwise IDS_0.
    BitBtn52->setText(QString::fromStdString(messageText(on ? "IDS_105" : "IDS_0")));
    Shape2->setVisible(on);
    Shape3->setVisible(on);
    showToggle(Panel26, on, ActiveColour);
}

void TMainform::BitBtn52Click() {
    runAction([this] {
        // The setting flips before the redraw and the write, so both see the new value.
        state_.SetupSettings.CrossHair = !state_.SetupSettings.CrossHair;
        CHSwitch();
        WriteIniFile();
    });
}

void TMainform::buildCameraTools() {
    // The screen is built first so that the named controls the next two calls look up already
    // exist.
    Panel14 = buildScreen(Screen::CameraTools);
    buildCameraGain();
    buildDeSqueezeControls();
}

} // namespace korvane
