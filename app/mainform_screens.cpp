/*
 * Switches the main window between its screen panels and between the normal and full-screen camera
 * views. Each screen's panel is found by the panel name in its design, and switchTo makes only the
 * requested one visible; leaveScreen goes to the screen behind the given one, which also depends
 * on state_.QMenu. The full-screen button enlarges the camera area, hides every screen panel and
 * the two side panels, and shows the back button and two bars; the back button undoes this and
 * returns to the focus menu or the main tools. buildFullScreenControls has to run before either
 * click can arrive, since it creates BitBtn10 and wires both buttons.
 */
#include "app/mainform.h"

#include "app/camera_tools.h"
#include "app/control_factory.h"
#include "app/error_screen.h"
#include "app/paint_box.h"
#include "app/shape_widget.h"
#include "app/system_log.h"
#include "display/icons.h"
#include "platform/bar_indicator.h"
#include "storage/file_text.h"
#include "storage/station_file_error.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QLabel>
#include <QLocale>
#include <QPushButton>

namespace korvane {

namespace {

// The camera area in its two sizes.
constexpr QRect NormalCameraPanel{1, 2, 644, 484};
constexpr QRect NormalPicture{2, 2, 640, 480};
constexpr QRect FullCameraPanel{10, 2, 964, 724};
constexpr QRect FullPicture{2, 2, 960, 720};

// Looks the screen's panel up among the window's children by the name in its design; the result is
// null when no child has that name, and switchTo skips such a screen.
QWidget* panelOf(const QWidget& window, Screen screen) {
    return window.findChild<QWidget*>(QString::fromLatin1(DesignOf(screen).panel));
}

} // namespace

QWidget* TMainform::buildScreen(Screen screen) {
    return buildScreenPanel(this, LayoutOf(screen));
}

// Each button is looked up by object name at the time of the call, so the controls have to be
// built first; every handler is a member function run on this window.
void TMainform::connectClicks(std::initializer_list<std::pair<const char*, Handler>> clicks) {
    for (const auto& [name, handler] : clicks) {
        connect(control<QPushButton>(name), &QPushButton::clicked, this, handler);
    }
}

void TMainform::buildFullScreenControls() {
    // One 41 by 41 button at x 4, y 727, just below the full-size camera panel, which ends at y
    // 726 (2 + 724).
    constexpr ControlDesign FullScreenBack[] = {
        {"BitBtn10",
         ControlKind::Button,
         {4, 727, 41, 41},
         nullptr,
         Picture::Back,
         nullptr,
         0,
         0,
         0,
         true},
    };
    buildControls(this, FullScreenBack);
    // Kept as a member so setFullScreen can show or hide it.
    BitBtn10 = control<QPushButton>("BitBtn10");
    connectClicks({
        {"SpeedButton30", &TMainform::SpeedButton30Click},
        {"BitBtn10", &TMainform::BitBtn10Click},
    });
}

void TMainform::setFullScreen(bool full) {
    state_.FullScreen = full;
    findChild<QWidget*>(QStringLiteral("Panel1"))
        ->setGeometry(full ? FullCameraPanel : NormalCameraPanel);
    Image1->setGeometry(full ? FullPicture : NormalPicture);
    // Without auto fill the Window colour set below would not be painted: black in full screen,
    // the application's own Window colour otherwise.
    setAutoFillBackground(true);
    QPalette background = palette();
    background.setColor(QPalette::Window,
                        full ? QColor(Qt::black) : QApplication::palette().color(QPalette::Window));
    setPalette(background);
    for (const char* area : {"Panel2", "Panel3"}) {
        findChild<QWidget*>(QString::fromLatin1(area))->setVisible(!full);
    }
    BitBtn10->setVisible(full);
    ProgBar5->setVisible(full);
    ProgBar6->setVisible(full);
    // The two shapes follow the picture's size: Shape2 keeps its y and height and becomes x 8,
    // width 954 in full screen or x 4, width 632 otherwise; Shape3 keeps its x and width and
    // changes y and height the same way (8/716 or 4/472).
    Shape2->setGeometry(full ? 8 : 4, Shape2->y(), full ? 954 : 632, Shape2->height());
    Shape3->setGeometry(Shape3->x(), full ? 8 : 4, Shape3->width(), full ? 716 : 472);
}

void TMainform::SpeedButton30Click() {
    setFullScreen(true);
    // Hides every designed screen's panel, so only the enlarged camera area is in view.
    for (const ScreenDesign& design : ScreenDesigns) {
        panelOf(*this, design.screen)->hide();
    }
}

void TMainform::BitBtn10Click() {
    setFullScreen(false);
    // Full screen shows the whole picture: the de-squeeze in force comes back with the window.
    camera_tools_->showDeSqueezeAgain();
    // Goes back to the focus menu when QMenu is set, otherwise to the main tools, and then starts
    // timers_[2].
    switchTo(state_.QMenu ? Screen::FocusMenu : Screen::MainTools);
    timers_[2]->start();
}

void TMainform::switchTo(Screen screen) {
    for (const ScreenDesign& design : ScreenDesigns) {
        if (QWidget* panel = panelOf(*this, design.screen); panel != nullptr) {
            panel->setVisible(design.screen == screen);
        }
    }
}

void TMainform::leaveScreen(Screen screen) {
    switchTo(BackScreenOf(screen, state_.QMenu));
}

void TMainform::showErrorScreen(const char* message_key) {
    error_->show(translator_.text(message_key));
}

} // namespace korvane
