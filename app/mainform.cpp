/*
 * Builds and wires the main window: a frameless 1024×768 window that owns the actuator link, the
 * service record and each screen and view. The constructor gives the actuator link callbacks into
 * the focus scale, the through-focus view, timers and dialogs. It then creates the service record
 * and builds the layout, timers, menu action and keypads. The views reach each other only through
 * hook lambdas that capture this and read the member pointers when called, not when made. That is
 * how the actuator link can be handed hooks for views built later in the constructor. The serial
 * port and capture device report back through handlers installed at the end of the constructor and
 * cleared in the destructor. Two more timers retry sending queued checks and reopening a lost
 * port.
 */
#include "app/mainform.h"

#include "app/camera_tools.h"
#include "app/check_records.h"
#include "app/control_factory.h"
#include "app/error_screen.h"
#include "app/focus_keypads.h"
#include "app/focus_menu.h"
#include "app/focus_scale_area.h"
#include "app/graph_tools.h"
#include "app/history_view.h"
#include "app/information_screen.h"
#include "app/keypad_forms.h"
#include "app/measure_tools.h"
#include "app/mtf_view.h"
#include "app/notice_line.h"
#include "app/paint_box.h"
#include "app/preset_screen.h"
#include "app/scale_check_view.h"
#include "app/service_record.h"
#include "app/shape_widget.h"
#include "app/shut_down_screen.h"
#include "app/through_focus_view.h"
#include "app/zoom_track_screen.h"
#include "platform/bar_indicator.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>

namespace korvane {

namespace {

// While the port is gone it is tried four times a second: a replugged adapter is back well
// within a second, and a failed open of a missing device costs next to nothing.
constexpr int reconnect_interval_ms = 250;
// Checks queued for a records server that was away are tried again twice a minute: a server
// back is noticed soon, and one still away costs a timeout on the records thread only.
constexpr int records_send_interval_ms = 30000;

} // namespace

TMainform::TMainform(Devices devices, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), devices_(devices),
      actuator_(state_, devices_.serial,
                ActuatorHooks{
                    .draw_focus_axis =
                        [this] {
                            // Each redraw of the focus axis is also passed on to the through-focus
                            // view through throughFocusReply.
                            focus_scale_->DrawFocusAxis();
                            through_focus_->throughFocusReply();
                        },
                    .enable_timer8 =
                        [this] {
                            // QTimer::start on a running timer restarts its interval, so repeated
                            // requests would keep pushing its timeout back. Starting only an idle
                            // timer keeps the first deadline.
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
                            // The actuator reports errors by message key; the text shown is looked
                            // up in the active language.
                            devices_.dialogs.showMessage(MessageKind::Error, messageText(key));
                        },
                    .ask_go_to_infinity =
                        [this] {
                            // Only a Yes answer counts as consent; any other answer declines the
                            // move to infinity.
                            return devices_.dialogs.showMessage(MessageKind::ConfirmYesNo,
                                                                messageText("IDS_208")) ==
                                   MessageAnswer::Yes;
                        },
                    .go_to_infinity = [this] { focus_scale_->goToInfinity(); },
                    .controller_silent = [this] { controllerSilent(); },
                    .controller_answers = [this] { controllerReturned(); },
                    .reference_lost = [this] { referenceLost(); },
                    .target_followed = [this] { focus_scale_->showTargetMoved(); },
                }),
      service_record_(
          std::make_unique<ServiceRecord>(thisBench(), [this](const std::string& reason) {
              // Trouble keeping a record reaches the operator under the "RecordNotKept" key, with
              // the record's own reason.
              tellRecordTrouble("RecordNotKept", reason);
          })) {
    setObjectName(QStringLiteral("Mainform"));
    setWindowTitle(QStringLiteral("Korvane"));
    // Fixed at 1024×768 and placed at the screen origin, the frameless window cannot be resized or
    // dragged by the operator.
    setFixedSize(1024, 768);
    move(0, 0);
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSize(8);
    font.setStyleHint(QFont::SansSerif);
    setFont(font);
    // The focus scale area is built before the tool panels, which pass *focus_scale_ to the preset
    // screen. The keypads come last among the views.
    buildLayout();
    buildTimers();
    buildMenus();
    buildKeypads();

    // Installed only after every view exists, so no received byte or camera frame reaches a view
    // not yet made.
    devices_.serial.setReceiveHandler([this] { VaComm1RxChar(); });
    devices_.serial.setLinkLostHandler([this] { linkLost(); });
    devices_.capture.setFrameHandler(
        [this](const FrameView& frame) { VideoCapture1VideoFrame(frame); });
    devices_.capture.setStopHandler([this] { VideoCapture1Stop(); });
    // Both retry timers are only set up here; nothing in this constructor starts them.
    records_send_timer_.setInterval(records_send_interval_ms);
    connect(&records_send_timer_, &QTimer::timeout, this, [this] { sendQueuedChecks(); });
    reconnect_timer_.setInterval(reconnect_interval_ms);
    connect(&reconnect_timer_, &QTimer::timeout, this, [this] { tryReconnect(); });
    // Tool tips from the first moment, even when start-up stops before the settings are read.
    translator_.setLanguage(translator_.language(), *this);
}

// main declares the devices before this window, so they outlive it. Clearing the handlers first
// keeps a late byte, frame, stop or lost link from calling into a destroyed form.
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
    // A 644×484 grey panel frames the 640×480 picture with a 2-px border on each side.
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
    // Shape2 and Shape3 form the cross hair. Shape2 is a one-pixel row at y 240, the picture's
    // middle row, running 4 to 636. Shape3 is a one-pixel column at x 320, running 4 to 476.
    // show_cross_hair shows and hides them together.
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
    // Of the screens built here, only the main tools panel is shown at start; its buttons are
    // fetched by object name after buildScreen made them.
    Panel4 = buildScreen(Screen::MainTools);
    Panel4->show();
    SpeedButton8 = control<QPushButton>("SpeedButton8");
    SpeedButton7 = control<QPushButton>("SpeedButton7");
    SpeedButton12 = control<QPushButton>("SpeedButton12");
    progbar7 = control<BarIndicator>("progbar7");
    progbar7->setShowText(false);
    connectClicks({
        {"SpeedButton17", &TMainform::SpeedButton17Click},
    });

    // Built before the information screen and the tool screens. The views it builds are then ready
    // for the hooks given to those screens.
    buildFocusMenu();

    shut_down_ = std::make_unique<ShutDownScreen>(*this, *this, devices_.shell);
    information_ = std::make_unique<InformationScreen>(
        *this, *this, state_, devices_,
        InformationHooks{
            .switch_language = [this](Language language,
                                      const char* name) { switchLanguage(language, name); },
            .picture_size = [this] { return Image1->image().size(); },
            .show_file_written = [this](const std::string& path) { showFileWritten(path); },
            .measure_play =
                [this] {
                    // The information screen is left first, so the play measurement runs on the
                    // through-focus view and not behind the information panel.
                    leaveScreen(Screen::Information);
                    through_focus_->measurePlay();
                },
        });
    error_ = std::make_unique<ErrorScreen>(*this, *this);
    buildFullScreenControls();
    buildToolScreens();
    buildFullScreenBars();
    connectVideoControls();
    buildZoomTrackScreen();
}

void TMainform::buildToolScreens() {
    camera_tools_ = std::make_unique<CameraTools>(
        *this, *this, state_, devices_.capture,
        CameraToolsHooks{
            .place_picture =
                [this](PicturePlacement picture) {
                    // Only the picture's top and height change; its x position and width stay as
                    // built.
                    Image1->setGeometry(Image1->x(), picture.top_px, Image1->width(),
                                        picture.height_px);
                },
        });
    // The cross hair's lines stand over the camera picture.
    const auto show_cross_hair = [this](bool on) {
        Shape2->setVisible(on);
        Shape3->setVisible(on);
    };
    measure_tools_ = std::make_unique<MeasureTools>(
        *this, *this, state_, MeasureToolsHooks{.show_cross_hair = show_cross_hair});
    graph_tools_ = std::make_unique<GraphTools>(
        *this, *this, state_,
        GraphToolsHooks{.graph_height_px = [this] { return PaintBox1->height(); }});
    buildMtfView();
}

void TMainform::buildFocusScaleArea() {
    focus_scale_ = std::make_unique<FocusScaleArea>(
        *this, *this, state_, actuator_, devices_.dialogs,
        FocusScaleHooks{.stop_auto_focus = [this] { through_focus_->stopAutoFocus(); }});
}

void TMainform::buildZoomTrackScreen() {
    // The focus scale's panel is found by object name and captured by value for show_focus_scale.
    auto* focus_scale = findChild<QWidget*>(QStringLiteral("Panel2"));
    zoom_track_ = std::make_unique<ZoomTrackScreen>(
        *this, state_, devices_.dialogs,
        ZoomTrackHooks{
            .open = [this] { switchTo(Screen::ZoomTracking); },
            .leave = [this] { leaveScreen(Screen::ZoomTracking); },
            .show_error = [this](const char* key) { showErrorScreen(key); },
            .type_focal_length = [this] { keypads_->SpeedButton50Click(); },
            .go_to_infinity = [this] { focus_scale_->goToInfinity(); },
            .automatic_gain = [this] { graph_tools_->SpeedButton13Click(); },
            .show_focus_scale = [focus_scale](bool shown) { focus_scale->setVisible(shown); },
            .draw_graph_soon = [this] { timers_[6]->start(); },
            .message_text = [this](const char* key) { return messageText(key); },
            .press_scale = [this](int x) { focus_scale_->PaintBox2MouseDown(x); },
            .drag_scale = [this](int x) { focus_scale_->PaintBox2MouseMove(x); },
            .release_scale = [this] { focus_scale_->PaintBox2MouseUp(); },
            .track_ended =
                [this](bool completed) {
                    // Every end of a zoom track, completed or cancelled, is kept as a check with
                    // the bench and a UTC time stamp.
                    keepCheck(ZoomTrackCheckRecord(state_, service_record_->bench(),
                                                   completed ? CheckOutcome::Completed
                                                             : CheckOutcome::Cancelled,
                                                   QDateTime::currentDateTimeUtc()));
                },
        });
}

void TMainform::buildThroughFocusView() {
    through_focus_ = std::make_unique<ThroughFocusView>(
        *this, state_, actuator_, devices_.dialogs, *this,
        ThroughFocusHooks{
            .moves_refused = [this](bool tell) { return focus_scale_->movesRefused(tell); },
            .show_target_moved = [this] { focus_scale_->showTargetMoved(); },
            .draw_graph = [this] { BarGraphDraw(state_.SetupSettings.BarGraph); },
            .record_cleared = [this] { mtf_->clearMtfRecord(); },
            .play_measured =
                [this](std::optional<double> play_counts) { playMeasured(play_counts); },
            .auto_focus_ended =
                [this](const AutoFocus& run) {
                    // Each auto-focus run that ends is kept as a record of that run, stamped in
                    // UTC.
                    keepCheck(AutoFocusRecord(state_, service_record_->bench(), run,
                                              QDateTime::currentDateTimeUtc()));
                },
        });
}

void TMainform::buildMtfView() {
    mtf_ = std::make_unique<MtfView>(
        *this, state_, *this,
        MtfHooks{
            .draw_graph = [this] { BarGraphDraw(state_.SetupSettings.BarGraph); },
            .picture_placement = [this] { return shownPicture(); },
        });
}

void TMainform::buildHistoryView() {
    history_ = std::make_unique<HistoryView>(
        *this, *this, devices_.dialogs,
        HistoryHooks{
            .read_lens = [this](const LensKey& lens) { return service_record_->checksOf(lens); },
            .read_serial =
                [this](const std::string& serial_number) {
                    return service_record_->checksOfSerial(serial_number);
                },
            .export_folder =
                [this] {
                    // The export folder is "report" inside the station folder, made on every call;
                    // mkpath succeeds when it already exists. For example, Dir "/data" gives
                    // "/data/report".
                    const QString folder =
                        QDir(QString::fromStdString(state_.Dir)).filePath(QStringLiteral("report"));
                    QDir().mkpath(folder);
                    return folder.toStdString();
                },
            .show_file_written = [this](const std::string& path) { showFileWritten(path); },
        });
}

void TMainform::buildScaleCheckView() {
    // *through_focus_ is dereferenced here, at build time, so buildThroughFocusView must run
    // first, as buildFocusMenu arranges.
    scale_check_ = std::make_unique<ScaleCheckView>(
        *this, state_, devices_.dialogs, *this, *through_focus_,
        ScaleCheckHooks{
            .moves_refused = [this](bool tell) { return focus_scale_->movesRefused(tell); },
            .unit_scale = [this] { return preset_screen_->unitScale(); },
            .check_ended =
                [this](bool all_marks_tried) {
                    keepCheck(ScaleCheckRecord(state_, service_record_->bench(), all_marks_tried,
                                               QDateTime::currentDateTimeUtc()));
                },
        });
}

void TMainform::buildFocusMenu() {
    focus_menu_ = std::make_unique<FocusMenu>(*this, state_, *this, devices_.dialogs);
    // The through-focus view comes before the scale-check view, which takes it by reference.
    buildThroughFocusView();
    buildPresetScreen();
    buildScaleCheckView();
    buildHistoryView();
}

void TMainform::buildPresetScreen() {
    // Also dereferences focus_scale_ at build time, which buildLayout's order makes valid.
    preset_screen_ = std::make_unique<PresetScreen>(*this, state_, *this, devices_.dialogs,
                                                    actuator_, *focus_scale_);
}

void TMainform::buildKeypads() {
    keypads_ = std::make_unique<FocusKeypads>(
        *this, state_, *this, devices_.dialogs, actuator_,
        KeypadHooks{
            .moves_refused = [this](bool tell) { return focus_scale_->movesRefused(tell); },
            .draw_focus_axis = [this] { focus_scale_->DrawFocusAxis(); },
            .show_offset = [this] { focus_scale_->CalcOffsetValue(); },
            .show_file_written = [this](const std::string& path) { showFileWritten(path); },
            .show_camera_settings =
                [this] {
                    // Re-shows the camera-related settings after the keypads change them. It
                    // refreshes the zoom, gain and graph-gain displays, sends the gain to the
                    // camera as its contrast, and applies squeeze and squeeze-fit to the picture.
                    measure_tools_->showZoom();
                    camera_tools_->showGain();
                    graph_tools_->showGraphGain();
                    devices_.capture.setContrast(state_.SetupSettings.Gain);
                    camera_tools_->AnaDeSqueze(state_.SetupSettings.Squeeze,
                                               state_.SetupSettings.SqueezeFit);
                },
            .choose_measure_size = [this](int size) { measure_tools_->setMeasureSize(size); },
            .show_recall_date = [this](const QString& date) { focus_scale_->showRecallDate(date); },
            .show_history = [this](std::int32_t serial) { showHistory(serial); },
            .lens_stored =
                [this] {
                    // Stored at ∞, the memory keeps the lens's back focus: so does its record.
                    if (BackFocusShownAtInfinity(state_)) {
                        keepCheck(BackFocusRecord(state_, service_record_->bench(),
                                                  QDateTime::currentDateTimeUtc()));
                    }
                },
        });
}

void TMainform::buildTimers() {
    // timers_ is indexed from 1, so timers_[n] is Timer<n>; the actuator hooks rely on this for
    // timers_[8] and timers_[9]. Slot 0 is never set here.
    for (std::size_t n = 1; n <= TimerDesigns.size(); ++n) {
        auto* timer = new QTimer(this);
        timer->setObjectName(QStringLiteral("Timer%1").arg(n));
        timer->setInterval(TimerDesigns[n - 1].interval_ms);
        connect(timer, &QTimer::timeout, this, TimerDesigns[n - 1].handler);
        timers_[n] = timer;
    }
    for (std::size_t n = 1; n <= TimerDesigns.size(); ++n) {
        // Only timers flagged running_at_start are started here. The others wait for their enable
        // hooks or for other code to start them.
        if (TimerDesigns[n - 1].running_at_start) {
            timers_[n]->start();
        }
    }
}

void TMainform::buildMenus() {
    // The service item stays out of the move menu; only its short-cut reaches it.
    auto* Service1 = new QAction(QStringLiteral("Service"), this);
    Service1->setObjectName(QStringLiteral("Service1"));
    // Shift+F1 with window context works whenever this window is active. Adding the action to the
    // widget keeps the shortcut live without any menu showing it.
    Service1->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F1));
    Service1->setShortcutContext(Qt::WindowShortcut);
    connect(Service1, &QAction::triggered, this, [this] { Service1Click(); });
    addAction(Service1);
}

void TMainform::closeEvent(QCloseEvent* event) {
    // FormClose runs on every close, and the event is then accepted, so this window never refuses
    // a close.
    FormClose();
    event->accept();
}

void TMainform::Service1Click() {
    // Each Shift+F1 flips service mode. The target read-out, the information screen's lists and
    // the preset screen all follow the new value.
    state_.SetupSettings.ServiceMode = !state_.SetupSettings.ServiceMode;
    Edit3->setVisible(state_.SetupSettings.ServiceMode);
    information_->showServiceLists(state_.SetupSettings.ServiceMode);
    preset_screen_->setServiceMode(state_.SetupSettings.ServiceMode);
}

} // namespace korvane
