#pragma once

#include "actuator/actuator_link.h"
#include "app/devices.h"
#include "app/screen_host.h"
#include "app/screens.h"
#include "app/translations.h"
#include "common/korvane_state.h"
#include "display/contrast_graph.h"
#include "video/camera_watch.h"
#include "video/desqueeze.h"
#include "video/display_picture.h"

#include <QElapsedTimer>
#include <QImage>
#include <QTimer>
#include <QWidget>

#include <array>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace korvane {

enum class ReportVersion;
class BarIndicator;
class PaintBox;
class ShapeWidget;
class NoticeLine;
class FocusScaleArea;
class ZoomTrackScreen;
class InformationScreen;
class ErrorScreen;
class ShutDownScreen;
class ThroughFocusView;
class MtfView;
class ScaleCheckView;
class CameraTools;
class GraphTools;
class MeasureTools;
class FocusMenu;
class PresetScreen;
class FocusKeypads;
class ServiceRecord;
class HistoryView;
struct BenchIdentity;
struct CheckRecord;

// The main window: holds the screens (each a class of its own) and the fixed areas of the camera
// picture and the contrast graph, receives the device events, runs the timers, keeps the shared
// state and switches the screens of the tool strip. Subsystem code does the work.
class TMainform : public QWidget, public ScreenHost {
  public:
    explicit TMainform(Devices devices, QWidget* parent = nullptr);
    ~TMainform() override;

    // The start-up sequence; an error raised by a step ends it there, reported in a message box.
    void FormCreate();
    // The workshop's records server (a connection string), before FormCreate; none: the
    // station's own file only.
    void setRecordsServer(std::string connection);

    KorvaneState& state() { return state_; }
    const KorvaneState& state() const { return state_; }
    ActuatorLink& actuator() { return actuator_; }
    // Frames received since start-up.
    long framesReceived() const { return frames_received_; }
    // Status replies handled since start-up.
    long repliesReceived() const { return actuator_.repliesHandled(); }

    void Timer1Timer();
    void Timer2Timer();
    void Timer3Timer();
    void Timer4Timer();
    void Timer5Timer();
    void Timer6Timer();
    void Timer7Timer();
    void Timer8Timer();
    void Timer9Timer();
    // The nine timers: interval, state at start, and what each one's handler does.
    struct TimerDesign {
        int interval_ms;
        bool running_at_start;
        void (TMainform::*handler)();
    };
    static constexpr std::array<TimerDesign, 9> TimerDesigns{{
        {750, false, &TMainform::Timer1Timer}, // once, end of start-up: find and start the camera
        {50, true, &TMainform::Timer2Timer},   // once: first drawing of graph and focus scale
        {166, false, &TMainform::Timer3Timer}, // display tick: area, history sample, graph
        {50, false, &TMainform::Timer4Timer},  // start-up progress; ends start-up when ready
        {50, false, &TMainform::Timer5Timer},  // actuator status poll while the port is open
        {25, false, &TMainform::Timer6Timer},  // once: draws the zoom-track graph
        {500, true, &TMainform::Timer7Timer},  // blink flag for warnings on the focus scale
        {100, false, &TMainform::Timer8Timer}, // once: a homing step after the end stop
        {200, false, &TMainform::Timer9Timer}, // once: the slow second end-stop run of homing
    }};

    // Device events.
    void VaComm1RxChar();
    // Four times a second while the actuator's port is lost: reopen it and ask for a status.
    void tryReconnect();
    // The controller stopped answering polls on an open port.
    void controllerSilent();
    // The first status reply after a lost port or a silent controller.
    void controllerReturned();
    // The controller's positions no longer fit its commands: it restarted with its port open.
    void referenceLost();
    void VideoCapture1VideoFrame(const FrameView& frame);
    void VideoCapture1Stop();
    // A camera that stopped delivering or failed counts as missing and is started again.
    void cameraWatchTick();
    void cameraFailed(const std::string& reason);

    // Camera picture, measurement and contrast graph.
    void VideoLevelIndicator(int Level);
    void DrawMeasureArea(int XLoc, int YLoc);
    void BarGraphDraw(bool TypeGraph);
    void Image1MouseDown(int X, int Y);
    void Shape1MouseDown(QWidget& shape, int X, int Y);
    void PaintBox1MouseDown(int X, int Y);
    void PaintBox1MouseUp();
    void StartCamera();
    // The device glyphs on the main tools' buttons, from the error slots.
    void ShowError();

    // "Full" (`SpeedButton30`, main tools) and its back button `BitBtn10`.
    void SpeedButton30Click();
    void BitBtn10Click();
    // Service mode on or off (Shift+F1).
    void Service1Click();
    // Evaluation reports (`SpeedButton17`, main tools): the basic report, then the zoom-focus
    // report when points exist.
    void SpeedButton17Click();

    const Translator& translator() const override { return translator_; }

    // The screens, each of its own class, for the code that drives them as a technician would.
    FocusScaleArea& focusScale() { return *focus_scale_; }
    FocusMenu& focusMenu() { return *focus_menu_; }
    FocusKeypads& keypads() { return *keypads_; }
    ServiceRecord& serviceRecord() { return *service_record_; }
    PresetScreen& presetScreen() { return *preset_screen_; }
    ThroughFocusView& throughFocus() { return *through_focus_; }
    MtfView& mtf() { return *mtf_; }
    ContrastGraphWords contrastGraphWords() const;
    ScaleCheckView& scaleCheck() { return *scale_check_; }
    CameraTools& cameraTools() { return *camera_tools_; }
    GraphTools& graphTools() { return *graph_tools_; }
    MeasureTools& measureTools() { return *measure_tools_; }
    InformationScreen& information() { return *information_; }
    ShutDownScreen& shutDown() { return *shut_down_; }

  protected:
    void closeEvent(QCloseEvent* event) override;
    // Reading the stored settings; the settings file plugs in here.
    virtual void ReadIniFile();
    void WriteIniFile();
    void storeSettings() override { WriteIniFile(); }

  private:
    // A control of the window by its object name.
    template <typename Control = QWidget> Control* control(const char* name) const {
        return findChild<Control*>(QString::fromLatin1(name));
    }
    using Handler = void (TMainform::*)();
    // Connects each named button's click to its handler.
    void connectClicks(std::initializer_list<std::pair<const char*, Handler>> clicks);
    // Builds a screen from its layout table, hidden.
    QWidget* buildScreen(Screen screen);
    void buildLayout();
    void buildCameraArea();
    void buildGraphArea();
    // The focus scale's area; the window lends it the actuator and auto focus's stop.
    void buildFocusScaleArea();
    void buildToolPanels();
    void buildTimers();
    void buildMenus();
    // Where the camera picture stands now.
    PicturePlacement shownPicture() const;
    // The focus menu, the preset screen and the keypads are components of their own; the
    // window lends them the focus scale.
    void buildFocusMenu();
    void buildPresetScreen();
    void buildKeypads();
    // Zoom tracking is a screen of its own; the window lends it the keypad and the focus scale.
    void buildZoomTrackScreen();
    // The through-focus view stands over the graph area and the scale check over that; the
    // window lends them its moves and the graph's drawing.
    void buildThroughFocusView();
    void buildMtfView();
    void buildScaleCheckView();
    // A lens's service record stands over the graph area, over the scale check too.
    void buildHistoryView();
    // The camera, graph and measure tools; they wire buttons of the main tools and the focus
    // menu, so come after those.
    void buildToolScreens();
    // The full-screen picture's side bars: the H and V contrast.
    void buildFullScreenBars();
    void connectVideoControls();
    void cameraLost(const std::string& reason);
    // Shows `screen`'s panel in the tool strip and hides every other tool panel.
    void switchTo(Screen screen) override;
    // What a back button does: the screen it leads to.
    void leaveScreen(Screen screen) override;
    // The error screen with a message text, fetched in the active language now.
    void showErrorScreen(const char* message_key) override;
    // "Full" and its back button: the camera picture at 960 x 720 with the side bars.
    void buildFullScreenControls();
    void setFullScreen(bool full);
    void applyStoredLanguage();
    void switchLanguage(Language language, const char* name);
    // Runs an operator's action; an error ends it and is shown in an error box.
    void runAction(const std::function<void()>& action) override;
    void runStartupSteps();
    // What an error that ended start-up leaves on the screen: the reason, and the way out.
    void showStartupStopped(const std::string& reason);
    void discoverAndOpenPort();
    // Of several ports found, the first that answers a status poll; none when none does.
    std::optional<std::string> answeringPort(const std::vector<std::string>& names);
    void showInitializing();
    // A line over the camera picture that goes by itself after `duration_ms`.
    void showNotice(const std::string& text, int duration_ms);
    // A written file named over the camera picture: the operator sees that it happened.
    void showFileWritten(const std::string& path);
    // The drive's play as a run measured it: kept and shown, or the failure told.
    void playMeasured(std::optional<double> play_counts);
    // The drive's play stored in the station folder; a damaged file is told and counts as none.
    void readDrivePlay();
    // The camera's pixel pitch and the relay optics' magnification; a damaged file is told and
    // counts as not given.
    void readCameraOptics();
    // A damaged station file the program goes on without, told over the picture.
    void tellDamagedFile(const char* message_key, const std::string& error);
    void FormClose();
    // The service record: the station's records file opened at start-up, each check kept as
    // it ends; trouble with either is told over the picture and on the console, and the
    // program goes on without it.
    static BenchIdentity thisBench();
    void openServiceRecord();
    // One round of sending the checks queued for the shared server, off the window's thread;
    // its trouble is told when it changes.
    void sendQueuedChecks();
    void keepCheck(const CheckRecord& check);
    void tellRecordTrouble(const char* message_key, const std::string& reason);
    // The lens's checks over the graph area, at the current focal length.
    void showHistory(std::int32_t serial);
    // Asks where to save one report, writes it and offers to open it.
    void makeReport(ReportVersion version);
    void linkLost();
    std::string messageText(const std::string& key) const override;

    Devices devices_;
    KorvaneState state_;
    Translator translator_;
    ActuatorLink actuator_;

    // Timers, with the handlers of the same number.
    std::array<QTimer*, 10> timers_{}; // Timer1..Timer9 at their own numbers
    QTimer reconnect_timer_;

    // Fixed areas and the controls the handlers touch.
    PaintBox* Image1 = nullptr;
    QLabel* Label4 = nullptr;
    NoticeLine* notice_line_ = nullptr;
    QWidget* Shape4 = nullptr;
    PaintBox* PaintBox1 = nullptr;
    QLineEdit* Edit3 = nullptr;
    ShapeWidget* Shape1 = nullptr;
    ShapeWidget* Shape2 = nullptr;
    ShapeWidget* Shape3 = nullptr;
    BarIndicator* ProgBar5 = nullptr;
    BarIndicator* ProgBar6 = nullptr;
    QLineEdit* Edit4 = nullptr;
    QLineEdit* Edit5 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    BarIndicator* progbar7 = nullptr;
    QPushButton* SpeedButton7 = nullptr;
    QPushButton* SpeedButton8 = nullptr;
    QPushButton* SpeedButton12 = nullptr;
    QWidget* Panel4 = nullptr;
    QPushButton* BitBtn10 = nullptr;

    std::unique_ptr<FocusScaleArea> focus_scale_;
    std::unique_ptr<ZoomTrackScreen> zoom_track_;
    std::unique_ptr<InformationScreen> information_;
    std::unique_ptr<ErrorScreen> error_;
    std::unique_ptr<ShutDownScreen> shut_down_;
    std::unique_ptr<ThroughFocusView> through_focus_;
    std::unique_ptr<MtfView> mtf_;
    std::unique_ptr<ScaleCheckView> scale_check_;
    std::unique_ptr<ServiceRecord> service_record_;
    std::string records_server_;
    QTimer records_send_timer_;
    std::string records_send_state_; // the last round's trouble told; empty: none
    std::unique_ptr<HistoryView> history_;
    std::unique_ptr<CameraTools> camera_tools_;
    std::unique_ptr<GraphTools> graph_tools_;
    std::unique_ptr<MeasureTools> measure_tools_;
    std::unique_ptr<FocusMenu> focus_menu_;
    std::unique_ptr<PresetScreen> preset_screen_;
    std::unique_ptr<FocusKeypads> keypads_;

    DisplayPicture display_picture_;
    ContrastGraphPainter contrast_graph_;
    long frames_received_ = 0;
    CameraWatch camera_watch_;
    QTimer camera_watch_timer_;
    QElapsedTimer camera_clock_;
    bool closed_ = false;
    // The settings file has been read whole; until then nothing may replace it.
    bool settings_read_whole_ = false;
    // Homing runs again after the controller came back; start-up shows its progress meanwhile.
    bool rehoming_ = false;
};

} // namespace korvane
