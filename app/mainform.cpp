#include "app/mainform.h"

#include "app/control_factory.h"
#include "app/focus_keypads.h"
#include "app/focus_menu.h"
#include "app/notice_line.h"
#include "app/paint_box.h"
#include "app/preset_screen.h"
#include "app/shape_widget.h"
#include "app/zoom_track_screen.h"
#include "platform/bar_indicator.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>

namespace korvane {

namespace {

// While the port is gone it is tried four times a second: a replugged adapter is back well
// within a second, and a failed open of a missing device costs next to nothing.
constexpr int reconnect_interval_ms = 250;

} // namespace

TMainform::TMainform(Devices devices, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), devices_(devices),
      actuator_(state_, devices_.serial,
                ActuatorHooks{
                    .draw_focus_axis =
                        [this] {
                            DrawFocusAxis();
                            throughFocusReply();
                        },
                    .enable_timer8 =
                        [this] {
                            if (!timers_[8]->isActive())
                                timers_[8]->start();
                        },
                    .enable_timer9 =
                        [this] {
                            if (!timers_[9]->isActive())
                                timers_[9]->start();
                        },
                    .set_keypad_enabled = [this](bool on) { keypads_->enableFocusDistance(on); },
                    .show_target_location =
                        [this](int target) { Edit3->setText(QString::number(target)); },
                    .show_error =
                        [this](const std::string& key) {
                            devices_.dialogs.showMessage(MessageKind::Error, messageText(key));
                        },
                    .ask_go_to_infinity =
                        [this] {
                            return devices_.dialogs.showMessage(MessageKind::ConfirmYesNo,
                                                                messageText("IDS_208")) ==
                                   MessageAnswer::Yes;
                        },
                    .go_to_infinity = [this] { BitBtn13Click(); },
                    .controller_silent = [this] { controllerSilent(); },
                    .controller_answers = [this] { controllerReturned(); },
                    .reference_lost = [this] { referenceLost(); },
                    .target_followed = [this] { showTargetMoved(); },
                }) {
    setObjectName(QStringLiteral("Mainform"));
    setWindowTitle(QStringLiteral("Korvane"));
    setFixedSize(1024, 768);
    move(0, 0);
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSize(8);
    font.setStyleHint(QFont::SansSerif);
    setFont(font);
    buildLayout();
    buildTimers();
    buildMenus();
    buildKeypads();

    devices_.serial.setReceiveHandler([this] { VaComm1RxChar(); });
    devices_.serial.setLinkLostHandler([this] { linkLost(); });
    devices_.capture.setFrameHandler(
        [this](const FrameView& frame) { VideoCapture1VideoFrame(frame); });
    devices_.capture.setStopHandler([this] { VideoCapture1Stop(); });
    reconnect_timer_.setInterval(reconnect_interval_ms);
    connect(&reconnect_timer_, &QTimer::timeout, this, [this] { tryReconnect(); });
    // Tool tips from the first moment, even when start-up stops before the settings are read.
    translator_.setLanguage(translator_.language(), *this);
}

TMainform::~TMainform() {
    devices_.serial.setReceiveHandler({});
    devices_.serial.setLinkLostHandler({});
    devices_.capture.setFrameHandler({});
    devices_.capture.setStopHandler({});
}

void TMainform::buildLayout() {
    buildCameraArea();
    buildGraphArea();
    buildFocusScaleArea();
    buildToolPanels();
}

void TMainform::buildCameraArea() {
    QWidget* Panel1 = makePanel(this, "Panel1", {1, 2, 644, 484}, QColor(0x80, 0x80, 0x80));
    Image1 = makePaintBox(Panel1, "Image1", {2, 2, 640, 480});
    Image1->setStretch(true);
    Shape1 = new ShapeWidget(ShapeWidget::Kind::Outline, Panel1);
    Shape2 = new ShapeWidget(ShapeWidget::Kind::Line, Panel1);
    Shape3 = new ShapeWidget(ShapeWidget::Kind::Line, Panel1);
    const std::pair<ShapeWidget*, const char*> shapes[] = {
        {Shape1, "Shape1"}, {Shape2, "Shape2"}, {Shape3, "Shape3"}};
    for (const auto& [shape, name] : shapes) {
        shape->setObjectName(QString::fromLatin1(name));
        shape->setMouseDownHandler(
            [this, shape = shape](QPoint at) { Shape1MouseDown(*shape, at.x(), at.y()); });
        shape->hide();
    }
    Shape2->setGeometry(4, 240, 632, 1);
    Shape3->setGeometry(320, 4, 1, 472);
    Image1->setMouseDownHandler(
        [this](Qt::MouseButton, QPoint at) { Image1MouseDown(at.x(), at.y()); });
    Shape4 = makePanel(Panel1, "Shape4", {4, 4, 15, 15}, Qt::yellow);
    Label4 = new QLabel(QStringLiteral("Initializing...."), Panel1);
    Label4->setObjectName(QStringLiteral("Label4"));
    Label4->move(4, 400);
    Label4->setAutoFillBackground(true);
    QPalette palette = Label4->palette();
    palette.setColor(QPalette::Window, Qt::black);
    palette.setColor(QPalette::WindowText, Qt::white);
    Label4->setPalette(palette);
    Label4->adjustSize();
    notice_line_ = new NoticeLine(Panel1);
    Memo1 = new QPlainTextEdit(Panel1);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->hide();
}

void TMainform::buildGraphArea() {
    QWidget* Panel3 = makePanel(this, "Panel3", {651, 3, 372, 540});
    PaintBox1 = makePaintBox(Panel3, "PaintBox1", {2, 2, 368, 536});
    // The read-outs stand under their bars, between the axis and the labels.
    Edit4 = makeEdit(Panel3, "Edit4", {37, 484, 61, 22}, Qt::red);
    Edit5 = makeEdit(Panel3, "Edit5", {117, 484, 61, 22}, Qt::yellow);
    Edit2 = makeEdit(Panel3, "Edit2", {197, 484, 61, 22}, Qt::cyan);
    // Service mode's last target sent, right of the read-outs.
    Edit3 = makeEdit(Panel3, "Edit3", {264, 484, 104, 22});
    Edit3->hide();
}

void TMainform::buildToolPanels() {
    Panel4 = buildScreen(Screen::MainTools);
    Panel4->show();
    SpeedButton8 = control<QPushButton>("SpeedButton8");
    SpeedButton7 = control<QPushButton>("SpeedButton7");
    SpeedButton12 = control<QPushButton>("SpeedButton12");
    progbar7 = control<BarIndicator>("progbar7");
    progbar7->setShowText(false);
    connectClicks({
        {"SpeedButton22", &TMainform::SpeedButton22Click},
        {"SpeedButton19", &TMainform::SpeedButton19Click},
        {"SpeedButton17", &TMainform::SpeedButton17Click},
    });

    buildFocusMenu();

    Panel8 = buildScreen(Screen::ShutDown);
    connectClicks({
        {"SpeedButton24", &TMainform::SpeedButton24Click},
        {"SpeedButton23", &TMainform::SpeedButton23Click},
    });

    buildInformationScreen();
    buildErrorScreen();
    buildFullScreenControls();
    buildCameraTools();
    buildMeasureTools();
    buildGraphTools();
    connectVideoControls();
    buildZoomTrackScreen();

    // Service mode's lists of the ports and cameras found: information, so on the information
    // screen beside its title.
    ComboBox1 = new QComboBox(Panel9);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setGeometry(250, 2, 160, 22);
    ComboBox1->hide();
    cbVideoInputDevice = new QComboBox(Panel9);
    cbVideoInputDevice->setObjectName(QStringLiteral("cbVideoInputDevice"));
    cbVideoInputDevice->setGeometry(415, 2, 180, 22);
    cbVideoInputDevice->hide();
}

void TMainform::buildZoomTrackScreen() {
    auto* focus_scale = findChild<QWidget*>(QStringLiteral("Panel2"));
    zoom_track_ = std::make_unique<ZoomTrackScreen>(
        *this, state_, devices_.dialogs,
        ZoomTrackHooks{
            .open = [this] { switchTo(Screen::ZoomTracking); },
            .leave = [this] { leaveScreen(Screen::ZoomTracking); },
            .show_error = [this](const char* key) { showErrorScreen(key); },
            .type_focal_length = [this] { keypads_->SpeedButton50Click(); },
            .go_to_infinity = [this] { BitBtn13Click(); },
            .automatic_gain = [this] { SpeedButton13Click(); },
            .show_focus_scale = [focus_scale](bool shown) { focus_scale->setVisible(shown); },
            .draw_graph_soon = [this] { timers_[6]->start(); },
            .message_text = [this](const char* key) { return messageText(key); },
            .press_scale = [this](int x) { PaintBox2MouseDown(x); },
            .drag_scale = [this](int x) { PaintBox2MouseMove(x); },
            .release_scale = [this] { PaintBox2MouseUp(); },
        });
}

void TMainform::buildFocusMenu() {
    focus_menu_ = std::make_unique<FocusMenu>(*this, state_, *this, devices_.dialogs);
    connectClicks({
        {"SpeedButton16", &TMainform::SpeedButton13Click},
        {"SpeedButton5", &TMainform::SpeedButton5Click},
    });
    buildThroughFocusControls();
    buildPresetScreen();
    buildScaleCheckControls();
}

void TMainform::buildPresetScreen() {
    preset_screen_ = std::make_unique<PresetScreen>(
        *this, state_, *this, devices_.dialogs, actuator_,
        PresetHooks{
            .moves_refused = [this](bool tell) { return movesRefused(tell); },
            .draw_focus_axis = [this] { DrawFocusAxis(); },
            .show_offset = [this] { CalcOffsetValue(); },
        });
    connectClicks({{"BitBtn13", &TMainform::BitBtn13Click}});
}

void TMainform::buildKeypads() {
    keypads_ = std::make_unique<FocusKeypads>(
        *this, state_, *this, devices_.dialogs, actuator_,
        KeypadHooks{
            .moves_refused = [this](bool tell) { return movesRefused(tell); },
            .draw_focus_axis = [this] { DrawFocusAxis(); },
            .show_offset = [this] { CalcOffsetValue(); },
            .show_file_written = [this](const std::string& path) { showFileWritten(path); },
            .show_camera_settings =
                [this] {
                    const Setup& s = state_.SetupSettings;
                    ProgBar1->setValue(s.MeetZoomFactor);
                    ProgBar3->setValue(s.Gain);
                    ProgBar4->setValue(s.GraphGain);
                    devices_.capture.setContrast(s.Gain);
                    AnaDeSqueze(s.Squeeze, s.SqueezeFit);
                },
            .choose_measure_size = [this](int size) { setMeasureSize(size); },
            .show_recall_date = [this](const QString& date) { Edit1->setText(date); },
        });
}

void TMainform::buildTimers() {
    for (std::size_t n = 1; n <= TimerDesigns.size(); ++n) {
        auto* timer = new QTimer(this);
        timer->setObjectName(QStringLiteral("Timer%1").arg(n));
        timer->setInterval(TimerDesigns[n - 1].interval_ms);
        connect(timer, &QTimer::timeout, this, TimerDesigns[n - 1].handler);
        timers_[n] = timer;
    }
    for (std::size_t n = 1; n <= TimerDesigns.size(); ++n) {
        if (TimerDesigns[n - 1].running_at_start) {
            timers_[n]->start();
        }
    }
}

void TMainform::buildMenus() {
    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    struct MenuItem {
        const char* name;
        const char* caption;
        QKeyCombination shortcut;
        void (TMainform::*handler)();
    };
    const MenuItem items[] = {
        {"Left1", "Course_decrease", Qt::CTRL | Qt::Key_F11, &TMainform::Left1Click},
        {"Courseincrease1", "Course_increase", Qt::CTRL | Qt::Key_F12,
         &TMainform::Courseincrease1Click},
        {"finedecrease1", "fine_decrease", Qt::SHIFT | Qt::Key_F11, &TMainform::finedecrease1Click},
        {"fineincrease1", "fine_increase", Qt::SHIFT | Qt::Key_F12, &TMainform::fineincrease1Click},
        {"St1", "Stop", Qt::SHIFT | Qt::Key_F10, &TMainform::St1Click},
    };
    for (const MenuItem& item : items) {
        QAction* action = PopupMenu2->addAction(QString::fromLatin1(item.caption));
        action->setObjectName(QString::fromLatin1(item.name));
        action->setShortcut(QKeySequence(item.shortcut));
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, item.handler);
    }
    addActions(PopupMenu2->actions());
    // The service item stays out of the menu; only its short-cut reaches it.
    auto* Service1 = new QAction(QStringLiteral("Service"), this);
    Service1->setObjectName(QStringLiteral("Service1"));
    Service1->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F1));
    Service1->setShortcutContext(Qt::WindowShortcut);
    connect(Service1, &QAction::triggered, this, [this] { Service1Click(); });
    addAction(Service1);

    // De-squeeze factors, with their design captions; the language table renames some.
    PopupMenu3 = new QMenu(this);
    PopupMenu3->setObjectName(QStringLiteral("PopupMenu3"));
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

    // Shim signage, the context menu of the offset box.
    PopupMenu4 = new QMenu(this);
    PopupMenu4->setObjectName(QStringLiteral("PopupMenu4"));
    Signagelookingfromcamera1 = PopupMenu4->addAction(QStringLiteral("Looking from camera"));
    Signagelookingfromcamera1->setObjectName(QStringLiteral("Signagelookingfromcamera1"));
    Signagelookingtowardscamera1 = PopupMenu4->addAction(QStringLiteral("Looking towards camera"));
    Signagelookingtowardscamera1->setObjectName(QStringLiteral("Signagelookingtowardscamera1"));
    for (QAction* item : PopupMenu4->actions()) {
        item->setCheckable(true);
    }
    connect(Signagelookingfromcamera1, &QAction::triggered, this,
            [this] { Signagelookingfromcamera1Click(); });
    connect(Signagelookingtowardscamera1, &QAction::triggered, this,
            [this] { Signagelookingtowardscamera1Click(); });
    auto* RichEdit1 = findChild<QWidget*>(QStringLiteral("RichEdit1"));
    RichEdit1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(RichEdit1, &QWidget::customContextMenuRequested, this,
            [this, RichEdit1](const QPoint& position) {
                PopupMenu4->popup(RichEdit1->mapToGlobal(position));
            });
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& position) { PopupMenu2->popup(mapToGlobal(position)); });
    connectDeSqueezeMenu();
}

void TMainform::closeEvent(QCloseEvent* event) {
    FormClose();
    event->accept();
}

void TMainform::Service1Click() {
    state_.SetupSettings.ServiceMode = !state_.SetupSettings.ServiceMode;
    for (QWidget* control : std::initializer_list<QWidget*>{Edit3, ComboBox1, cbVideoInputDevice}) {
        control->setVisible(state_.SetupSettings.ServiceMode);
    }
    preset_screen_->setServiceMode(state_.SetupSettings.ServiceMode);
}

} // namespace korvane
