#pragma once

#include "actuator/actuator_link.h"
#include "app/devices.h"
#include "app/screen_host.h"
#include "app/screens.h"
#include "app/translations.h"
#include "common/korvane_state.h"
#include "display/contrast_graph.h"
#include "display/focus_scale.h"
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

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTextEdit;
class QToolButton;

namespace korvane {

enum class ReportVersion;
class BarIndicator;
class PaintBox;
class ShapeWidget;
class NoticeLine;
class ZoomTrackScreen;
class FocusMenu;
class PresetScreen;
class FocusKeypads;
struct ThroughFocusSession;
struct ScaleCheckSession;

// The main window: owns the controls, the timers and the shared state, and wires every
// event to a short handler. Subsystem code does the work.
class TMainform : public QWidget, public ScreenHost {
  public:
    explicit TMainform(Devices devices, QWidget* parent = nullptr);
    ~TMainform() override;

    // The start-up sequence; an error raised by a step ends it there, reported in a message box.
    void FormCreate();

    KorvaneState& state() { return state_; }
    const KorvaneState& state() const { return state_; }
    ActuatorLink& actuator() { return actuator_; }
    // Frames received since start-up.
    long framesReceived() const { return frames_received_; }
    // Status replies handled since start-up.
    long repliesReceived() const { return actuator_.repliesHandled(); }

    void Timer1Timer(); // mainform_startup.cpp
    void Timer2Timer(); // mainform_events.cpp
    void Timer3Timer(); // mainform_video.cpp
    void Timer4Timer(); // mainform_events.cpp
    void Timer5Timer(); // mainform_events.cpp
    void Timer6Timer(); // mainform_events.cpp
    void Timer7Timer(); // mainform_events.cpp
    void Timer8Timer(); // mainform_events.cpp
    void Timer9Timer(); // mainform_events.cpp
    // The nine timers: interval, state at start, and what each one's handler does. Started
    // and stopped by the feature files; the handlers live beside their features.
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
    void SpeedButton31Click();
    void SpeedButton35Click();
    void SpeedButton20Click();
    void SpeedButton21Click();
    void BitBtn48Click();
    void BitBtn49Click();
    void BitBtn50Click();
    void BitBtn51Click();
    void Image1MouseDown(int X, int Y);
    void Shape1MouseDown(QWidget& shape, int X, int Y);
    void SpeedButton14Click();
    void SpeedButton6Click();
    void SpeedButton36Click();
    void SpeedButton37Click();
    void SpeedButton13Click();
    void PaintBox1MouseDown(int X, int Y);
    void PaintBox1MouseUp();
    void BitBtn56Click();
    // Tool screens.
    void SpeedButton4Click();
    void SpeedButton15Click();
    void SpeedButton2Click();
    void SpeedButton5Click();
    void SpeedButton18Click();
    void SpeedButton7Click();
    void SpeedButton9Click();
    // Anamorphic de-squeeze, the cross hair.
    void AnaDeSqueze(int factor, int TypeSqueeze);
    void Off1Click();
    void MenuItem1Click();
    void N15Xdesqueeze1Click();
    void N165Xdesqueeze1Click();
    void N185Xdesqueeze1Click();
    void N20Xdesqueeze1Click();
    void RadioGroup1Click();
    void PopupMenu3Change();
    void Button6DropDownClick();
    void CHSwitch();
    void BitBtn52Click();

    // Information screen and languages.
    void SpeedButton19Click();
    void SpeedButton26Click();
    void SpeedButton28Click();
    void SpeedButton30Click();
    void BitBtn10Click();
    // "LOG": writes the service log Korvane.log into the station folder.
    void Button1Click();
    void English1Click();
    void Chinese1Click();
    // Shim signage of the back-focus offset.
    void Signagelookingfromcamera1Click();
    void Signagelookingtowardscamera1Click();

    const Translator& translator() const override { return translator_; }

    // Focus scale and focus motion.
    void DrawFocusAxis();
    void DrawMainFocusAxis(int Block);
    // The focal length in `Edit6`, in a font that fits the box.
    void showFocalLength(const QString& text);
    void FocusMove(int direction, int StepSize);
    // The target moved by other means than the operator's hand (a stop short of it, auto focus,
    // the focus-scale check): pointer, block, figures and offset follow it.
    void showTargetMoved();
    void FocusFineMove();
    void SpeedButton27Click();
    void SpeedButton39Click();
    void SpeedButton3Click9(); // the handler of BitBtn2, step down
    void SpeedButton29Click();
    void SpeedButton38Click();
    void BitBtn1Click();
    void Left1Click();
    void Courseincrease1Click();
    void finedecrease1Click();
    void fineincrease1Click();
    void PaintBox2MouseDown(int X);
    void PaintBox2MouseMove(int X);
    void PaintBox2MouseUp();
    void PaintBox3MouseDown(int X);
    void BitBtn13Click();
    void BitBtn3Click();
    void St1Click();
    // The through-focus view and auto focus (mainform_through_focus.cpp).
    void ThroughFocusButtonClick();
    void AutoFocusButtonClick();
    void ThroughFocusClearClick();
    // Ends a running auto focus, as the stop button and Shift+F10 do.
    void stopAutoFocus();
    bool autoFocusRunning() const;
    bool throughFocusShown() const;
    // The guided check of the focus scale: for each mark of the preset screen's bank and unit,
    // the technician sets the lens's ring to it and auto focus finds where the lens focuses
    // (mainform_scale_check.cpp).
    void ScaleCheckButtonClick();
    void ScaleCheckStartClick();
    void stopScaleCheck();
    bool scaleCheckShown() const;
    bool scaleCheckRunning() const;

    // The focus menu, the preset screen and the keypads on the menu.
    FocusMenu& focusMenu() { return *focus_menu_; }
    PresetScreen& presetScreen() { return *preset_screen_; }
    FocusKeypads& keypads() { return *keypads_; }
    // Service mode on or off (Shift+F1).
    void Service1Click();

    void StartCamera();
    void ShowError();

    // Shut-down screen.
    void SpeedButton22Click();
    void SpeedButton24Click();
    // "Shutdown": the desktop's taskbar back, the window closed (which stops everything).
    void SpeedButton23Click();

    // Evaluation reports: the basic report, then the zoom-focus report when points exist.
    void SpeedButton17Click();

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
    void buildFocusScaleArea();
    void buildToolPanels();
    void buildTimers();
    void buildMenus();
    void buildInformationScreen();
    void buildCameraTools();
    void buildDeSqueezeControls();
    // The menu is made after the camera tools.
    void connectDeSqueezeMenu();
    void chooseDeSqueeze(int code);
    // Where the camera picture stands now.
    PicturePlacement shownPicture() const;
    // The focus menu, the preset screen and the keypads are components of their own; the
    // window lends them the focus scale.
    void buildFocusMenu();
    void buildPresetScreen();
    void buildKeypads();
    // Zoom tracking is a screen of its own; the window lends it the keypad and the focus scale.
    void buildZoomTrackScreen();
    void buildMeasureTools();
    void buildGraphTools();
    void buildCameraGain();
    void connectVideoControls();
    void cameraLost(const std::string& reason);
    void showGainKind();
    void setMeasureSize(int size);
    void showMeasureSize();
    void showToggle(QWidget* panel, bool on, const QColor& on_colour);
    // Shows `screen`'s panel in the tool strip and hides every other tool panel.
    void switchTo(Screen screen) override;
    // What a back button does: the screen it leads to.
    void leaveScreen(Screen screen) override;
    Screen currentScreen() const;
    // The error screen with a message text, fetched in the active language now.
    void showErrorScreen(const char* message_key) override;
    void buildErrorScreen();
    // "Full" and its back button: the camera picture at 960 x 720 with the side bars.
    void buildFullScreenControls();
    void setFullScreen(bool full);
    ContrastGraphWords contrastGraphWords() const;
    void connectFocusControls();
    void CalcOffsetValue();
    FocusScaleWords focusScaleWords() const;
    // Fine position on the fine scale of a mouse position.
    // Whether a move must be refused now (no actuator, or homing); `tell` names a missing
    // actuator in a message box, for single deliberate actions.
    bool movesRefused(bool tell);
    // Moves the target to the fine-scale position under X, within the block the press began in.
    void moveToFinePositionAt(int X);
    void applyStoredLanguage();
    void switchLanguage(Language language, const char* name);
    void showShimSignage();
    // Runs an operator's action; an error ends it and is shown in an error box.
    void runAction(const std::function<void()>& action) override;
    // Moves a stored setting by `step` within its bar's range, shows it on the bar, applies it
    // (when `apply` is given) and stores the settings.
    void stepStoredSetting(int& setting, int step, BarIndicator& bar,
                           const std::function<void()>& apply = {});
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
    void FormClose();
    // Asks where to save one report, writes it and offers to open it.
    void makeReport(ReportVersion version);
    void linkLost();
    std::string messageText(const std::string& key) const override;
    // The offset box: the digit at `small_digit` small and red.
    void showOffset(const QString& text, int small_digit);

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
    PaintBox* PaintBox2 = nullptr;
    PaintBox* PaintBox3 = nullptr;
    QLineEdit* Edit3 = nullptr;
    QLineEdit* Edit6 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QTextEdit* RichEdit1 = nullptr;
    QCheckBox* CheckBox2 = nullptr;
    QWidget* Panel6 = nullptr;
    QWidget* Panel7 = nullptr;
    QWidget* Panel14 = nullptr;
    QWidget* Panel30 = nullptr;
    ShapeWidget* Shape1 = nullptr;
    ShapeWidget* Shape2 = nullptr;
    ShapeWidget* Shape3 = nullptr;
    BarIndicator* ProgBar1 = nullptr;
    BarIndicator* ProgBar3 = nullptr;
    BarIndicator* ProgBar4 = nullptr;
    BarIndicator* ProgBar5 = nullptr;
    BarIndicator* ProgBar6 = nullptr;
    QLineEdit* Edit4 = nullptr;
    QLineEdit* Edit5 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QComboBox* cbVideoInputDevice = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    BarIndicator* progbar7 = nullptr;
    QPushButton* SpeedButton7 = nullptr;
    QPushButton* SpeedButton8 = nullptr;
    QPushButton* SpeedButton12 = nullptr;
    QMenu* PopupMenu2 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QMenu* PopupMenu3 = nullptr;
    QMenu* PopupMenu4 = nullptr;
    QWidget* Panel4 = nullptr;
    QWidget* Panel8 = nullptr;
    QWidget* Panel9 = nullptr;
    QWidget* Panel12 = nullptr;
    QPushButton* BitBtn10 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label5 = nullptr;
    QGroupBox* RadioGroup1 = nullptr;
    QToolButton* Button6 = nullptr;
    QLabel* Label6 = nullptr;
    QWidget* Panel26 = nullptr;
    QPushButton* BitBtn52 = nullptr;
    QAction* Signagelookingfromcamera1 = nullptr;
    QAction* Signagelookingtowardscamera1 = nullptr;

    std::unique_ptr<ZoomTrackScreen> zoom_track_;
    std::unique_ptr<FocusMenu> focus_menu_;
    std::unique_ptr<PresetScreen> preset_screen_;
    std::unique_ptr<FocusKeypads> keypads_;

    DisplayPicture display_picture_;
    long frames_received_ = 0;
    CameraWatch camera_watch_;
    QTimer camera_watch_timer_;
    QElapsedTimer camera_clock_;
    QLabel* gain_kind_label_ = nullptr;
    bool closed_ = false;
    // The settings file has been read whole; until then nothing may replace it.
    bool settings_read_whole_ = false;
    // Homing runs again after the controller came back; start-up shows its progress meanwhile.
    bool rehoming_ = false;
    // The block a press on the fine scale began in; a drag stays in it.
    int drag_block_ = 1;
    // The de-squeeze last shown, shown again in the new words after a language switch.
    int shown_squeeze_ = 0;
    int shown_fit_ = 0;

    // The through-focus record, its view and auto focus (mainform_through_focus.cpp).
    void buildThroughFocusControls();
    // A status reply and a measured picture, for the record and auto focus.
    void throughFocusReply();
    void throughFocusMeasured();
    void throughFocusDeviceLost(bool actuator);
    // Shows auto focus's progress and, once it has ended, its outcome.
    void autoFocusStepped();
    // Draws the through-focus view into the graph area when it is shown; false when not.
    bool drawThroughFocusView();
    std::unique_ptr<ThroughFocusSession, void (*)(ThroughFocusSession*)> through_focus_{nullptr,
                                                                                        nullptr};
    // Starts auto focus around a target location; false when it cannot start (told why).
    bool startAutoFocus(int around_target_counts);
    // The guided focus-scale check (mainform_scale_check.cpp).
    void buildScaleCheckControls();
    void askNextScaleMark();
    // An auto-focus run has ended; `peak_counts` is its best focus when it found one.
    void scaleCheckRunEnded(std::optional<double> peak_counts, bool stopped);
    void showScaleCheckTable();
    double focusDistanceMmOf(int target_counts) const;
    std::unique_ptr<ScaleCheckSession, void (*)(ScaleCheckSession*)> scale_check_{nullptr, nullptr};
    // What the focus-scale pictures and the offset box show now: a status reply (twenty a
    // second) repaints only what changed.
    std::optional<FineScaleContent> shown_fine_scale_;
    std::optional<MainAxisContent> shown_main_axis_;
    QString shown_offset_text_;
    int shown_offset_small_digit_ = -1;
};

} // namespace korvane
