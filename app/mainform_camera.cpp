/*
 * The camera side of the main window: it builds the full-screen contrast bars, wires the graph's
 * mouse handlers, and starts the camera watch. Each frame is zoom-cropped, measured over the
 * measure area, shown, and passed to the through-focus and MTF views; the first measured frame
 * starts the display tick, Timer3. Timer3 redraws the measure area and crosshair, shifts the
 * measurement history and redraws the graph. Frame arrivals, camera errors and a 250 ms tick all
 * report to the camera watch against one elapsed clock; the watch decides when the camera counts
 * as lost and when it is started again. Clicks on the picture, the area or the graph move the
 * measure area or set the graph gain, then store the settings.
 */
#include "app/mainform.h"

#include "app/camera_tools.h"
#include "app/control_factory.h"
#include "app/focus_scale_area.h"
#include "app/graph_tools.h"
#include "app/mtf_view.h"
#include "app/paint_box.h"
#include "app/shape_widget.h"
#include "app/through_focus_view.h"
#include "common/numeric.h"
#include "platform/bar_indicator.h"
#include "video/diagnostic_line.h"
#include "video/measurement.h"
#include "video/zoom_capture.h"

#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>

#include <utility>

namespace korvane {

namespace {

// Scales the measure area's size in full screen; Image1MouseDown undoes it with the literal 1.5.
constexpr double FullScreenFactor = 1.5;
constexpr int FullScreenWidth = 960;
constexpr int FullScreenHeight = 720;
// How often the camera watch looks at the clock; a lost camera shows within this of the limit.
constexpr int CameraWatchTickMs = 250;

// The object name lets control<>() find the bar by name later.
BarIndicator* makeBar(QWidget* parent, const char* name, QRect geometry, int minimum, int maximum) {
    auto* bar = new BarIndicator(parent);
    bar->setObjectName(QString::fromLatin1(name));
    bar->setGeometry(geometry);
    bar->setRange(minimum, maximum);
    return bar;
}

// The camera picture while the camera is missing, so that no frozen frame is taken for a live one.
QImage NoCameraPicture(const QString& text) {
    // Dark grey at DisplayWidth x DisplayHeight, with the text centred in 20-point type.
    QImage picture(DisplayWidth, DisplayHeight, QImage::Format_RGB32);
    picture.fill(QColor(0x40, 0x40, 0x40));
    QPainter painter(&picture);
    QFont font = painter.font();
    font.setPointSize(20);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(picture.rect(), Qt::AlignCenter, text);
    return picture;
}

} // namespace

void TMainform::buildFullScreenBars() {
    // Both bars sit right of the 960-wide full-screen picture, range 0..540, hidden until full
    // screen; BarGraphDraw feeds ProgBar5 the H readout and ProgBar6 the V readout.
    ProgBar5 = makeBar(this, "ProgBar5", {984, 20, 16, 724}, 0, 540);
    ProgBar6 = makeBar(this, "ProgBar6", {1004, 20, 16, 724}, 0, 540);
    for (BarIndicator* bar : {ProgBar5, ProgBar6}) {
        bar->setVertical(true);
        bar->hide();
    }
    ProgBar5->setBarColour(Qt::red);
    ProgBar6->setBarColour(Qt::yellow);
}

void TMainform::connectVideoControls() {
    PaintBox1->setMouseDownHandler(
        [this](Qt::MouseButton, QPoint at) { PaintBox1MouseDown(at.x(), at.y()); });
    PaintBox1->setMouseUpHandler([this](Qt::MouseButton, QPoint) { PaintBox1MouseUp(); });

    devices_.capture.setErrorHandler([this](const std::string& reason) { cameraFailed(reason); });
    // Frame arrivals, camera errors and watch ticks all read this one clock, so their times
    // compare.
    camera_clock_.start();
    camera_watch_timer_.setInterval(CameraWatchTickMs);
    connect(&camera_watch_timer_, &QTimer::timeout, this, [this] { cameraWatchTick(); });
    camera_watch_timer_.start();
}

// Camera frames and the display tick.

void TMainform::VideoCapture1VideoFrame(const FrameView& frame) {
    // A true result clears the camera's error slot and redraws the device glyphs.
    if (camera_watch_.frameArrived(static_cast<double>(camera_clock_.elapsed()))) {
        state_.ErrorArray[CameraErrorSlot] = 0;
        ShowError();
    }
    // The gain is applied again on every frame, so a change in the settings takes effect with the
    // next frame.
    camera_tools_->followGainKind();
    devices_.capture.setContrast(state_.SetupSettings.Gain);
    state_.IOWaarden.CameraActive = true;
    ++frames_received_;
    FrameView ZoomFrame;
    // When the zoom crop fails, the frame still counts as received and the camera as active, but
    // nothing is measured or shown.
    if (!ZoomCapture(frame, state_.SetupSettings.MeetZoomFactor, state_.SetupSettings, ZoomFrame)) {
        return;
    }
    // Measured before it is shown: the measurement reads the area's rows in order, which the
    // memory delivers fastest, and the picture's sampling, which skips rows, then finds most of
    // them in the caches.
    const MeasureArea area = MeasureAreaOf(state_.SetupSettings, state_.MeasureAreaX,
                                           state_.MeasureAreaY, ZoomFrame.width, ZoomFrame.height);
    // The sums are taken once and shared by the horizontal, vertical and average measurements
    // below.
    const AreaSums sums = MeasureAreaSums(ZoomFrame, area);
    Image1->setImage(display_picture_.render(ZoomFrame, Image1->height()));
    VideoLevelIndicator(ContrastHorizontalPixel(state_.Meting, sums));
    ContrastVerticalPixel(state_.Meting, sums);
    GemiddeldeVideo(state_.Meting, sums, state_.MeasureAreaY);
    through_focus_->throughFocusMeasured(ZoomFrame, area);
    mtf_->mtfMeasured(ZoomFrame, area, through_focus_->recordPlace());
    // The diagnostic box is hidden in use; its text document is rebuilt only while it shows.
    if (Memo1->isVisible()) {
        Memo1->setPlainText(DiagnosticLine(state_.Meting, state_.SetupSettings));
    }
    // Started by the first measured frame. VideoCapture1Stop and cameraLost stop it, so the
    // display tick runs only while frames are measured.
    if (!timers_[3]->isActive()) {
        timers_[3]->start();
    }
}

void TMainform::VideoLevelIndicator(int Level) {
    const LevelColour colour = LevelColourOf(Level);
    // With Unchanged, Shape4 keeps its colour, but the level is still stored.
    if (colour != LevelColour::Unchanged) {
        const QColor fill = colour == LevelColour::Yellow  ? QColor(0xFF, 0xFF, 0x00)
                            : colour == LevelColour::Green ? QColor(0x00, 0x80, 0x00)
                                                           : QColor(0xFF, 0x00, 0x00);
        showToggle(*Shape4, true, fill);
    }
    state_.Meting.VideoLevel = Level;
}

void TMainform::VideoCapture1Stop() {
    timers_[3]->stop();
}

void TMainform::cameraWatchTick() {
    // There is no watching before capture has started or after the window has closed.
    if (closed_ || !state_.Capturestarted) {
        return;
    }
    const auto now_ms = static_cast<double>(camera_clock_.elapsed());
    if (!camera_watch_.watching()) {
        // The first tick after capture starts begins the watch's timing.
        camera_watch_.started(now_ms);
    }
    switch (camera_watch_.tick(now_ms)) {
    case CameraWatchStep::MarkLost:
        cameraLost("no frame for two seconds");
        break;
    case CameraWatchStep::Retry:
        StartCamera();
        break;
    case CameraWatchStep::None:
        break;
    }
}

void TMainform::cameraFailed(const std::string& reason) {
    // The camera is marked lost only when the watch accepts the error at this time.
    if (!closed_ && camera_watch_.errorReported(static_cast<double>(camera_clock_.elapsed()))) {
        cameraLost(reason);
    }
}

// Like a lost actuator port: the error glyph, no history from a frozen picture, and a picture
// that says so. The watch starts the camera again until frames return.
void TMainform::cameraLost(const std::string& reason) {
    devices_.shell.reportToConsole("the camera is missing: " + reason + " (" +
                                   std::to_string(devices_.capture.droppedFrames()) +
                                   " frames dropped for newer ones so far)");
    state_.ErrorArray[CameraErrorSlot] = 1;
    through_focus_->throughFocusDeviceLost(false);
    mtf_->mtfCameraLost();
    ShowError();
    // The capture is stopped only if it is still working; the watch's Retry starts it again
    // through StartCamera.
    if (devices_.capture.isWorking()) {
        devices_.capture.stop();
    }
    // Stopping the tick keeps history samples and graph updates from coming from a frozen picture.
    timers_[3]->stop();
    Image1->setImage(NoCameraPicture(translator_.text("CameraMissing")));
}

PicturePlacement TMainform::shownPicture() const {
    // Image1's top and height turn display rows into panel rows and back.
    return {Image1->y(), Image1->height()};
}

void TMainform::Timer3Timer() {
    const Setup& s = state_.SetupSettings;
    // Half the area's size in display pixels: MSx 200 with ScaleImageX 2 gives 50, so the area is
    // drawn from MeasureAreaX - 50 and MeasureAreaX is its centre.
    const auto AreaX =
        static_cast<int>(Round(s.MSx / (2 * static_cast<long double>(s.ScaleImageX))));
    const auto AreaY =
        static_cast<int>(Round(s.MSy / (2 * static_cast<long double>(s.ScaleImageY))));
    DrawMeasureArea(state_.MeasureAreaX - AreaX, state_.MeasureAreaY - AreaY);
    state_.Meting.Locatie = state_.PreviousLocation;
    MeetwaardenShift(state_);
    BarGraphDraw(state_.SetupSettings.BarGraph);
    focus_scale_->DrawFocusAxis();
}

void TMainform::DrawMeasureArea(int XLoc, int YLoc) {
    const Setup& s = state_.SetupSettings;
    const long double sx = s.ScaleImageX;
    const long double sy = s.ScaleImageY;
    // Full screen scales the area's size by 1.5 and its position by FullScreenWidth/DisplayWidth;
    // this branch leaves the shapes' visibility as it was.
    if (state_.FullScreen) {
        const int height = static_cast<int>(Round(s.MSy * FullScreenFactor / sy));
        const int width = static_cast<int>(Round(s.MSx * FullScreenFactor / sx));
        const int left = static_cast<int>(
            Round(XLoc * static_cast<long double>(FullScreenWidth) / DisplayWidth));
        const int top = static_cast<int>(
            Round(YLoc * static_cast<long double>(FullScreenHeight) / DisplayHeight));
        Shape1->setGeometry(left, top, width, height);
        Shape2->move(Shape2->x(), top + static_cast<int>(Round(s.MSy * FullScreenFactor / sy / 2)));
        Shape3->move(left + static_cast<int>(Round(s.MSx * FullScreenFactor / sx / 2)),
                     Shape3->y());
        return;
    }
    // A horizontal-fit de-squeezed picture is lower and less high: the area is drawn over the
    // rows it measures.
    const PicturePlacement picture = shownPicture();
    // Display rows are mapped onto the shown picture, so a squeezed picture gets a lower, shorter
    // area.
    const int top = PanelYOfDisplayY(YLoc, picture);
    Shape1->setGeometry(XLoc, top, static_cast<int>(Round(s.MSx / sx)),
                        PictureYOfDisplayY(static_cast<int>(Round(s.MSy / sy)), picture));
    Shape1->show();
    Shape2->move(Shape2->x(),
                 top + PictureYOfDisplayY(static_cast<int>(Round(s.MSy / sy / 2)), picture));
    Shape3->move(XLoc + static_cast<int>(Round(s.MSx / sx / 2)), Shape3->y());
    // The crosshair lines show only while the CrossHair setting is on.
    Shape2->setVisible(s.CrossHair);
    Shape3->setVisible(s.CrossHair);
}

void TMainform::Image1MouseDown(int X, int Y) {
    runAction([this, X, Y] {
        // In full screen the click is divided by 1.5 back to display coordinates; otherwise the
        // row goes from picture to display rows. CheckArea then keeps the area in bounds before it
        // is stored.
        state_.MeasureAreaX = state_.FullScreen ? static_cast<int>(Round(X / 1.5L)) : X;
        state_.MeasureAreaY = state_.FullScreen ? static_cast<int>(Round(Y / 1.5L))
                                                : DisplayYOfPictureY(Y, shownPicture());
        CheckArea(state_, state_.MeasureAreaX, state_.MeasureAreaY);
        WriteIniFile();
    });
}

void TMainform::Shape1MouseDown(QWidget&, int X, int Y) {
    runAction([this, X, Y] {
        // X and Y are relative to the area shape, so the centre moves to the clicked point: with a
        // half width of 50, a click at x = 70 moves the area 20 to the right. In full screen the
        // area is only checked and stored.
        if (!state_.FullScreen) {
            const Setup& s = state_.SetupSettings;
            state_.MeasureAreaX +=
                X - static_cast<int>(Round(s.MSx / static_cast<long double>(s.ScaleImageX) / 2));
            state_.MeasureAreaY +=
                DisplayYOfPictureY(Y, shownPicture()) -
                static_cast<int>(Round(s.MSy / static_cast<long double>(s.ScaleImageY) / 2));
        }
        CheckArea(state_, state_.MeasureAreaX, state_.MeasureAreaY);
        WriteIniFile();
    });
}

// The contrast graph.

ContrastGraphWords TMainform::contrastGraphWords() const {
    // Five translated words for the graph's labels, fetched in the active language on each draw.
    return {translator_.text("IDS_32"), translator_.text("IDS_33"), translator_.text("IDS_34"),
            translator_.text("IDS_35"), translator_.text("IDS_209")};
}

void TMainform::BarGraphDraw(bool TypeGraph) {
    // The readouts are scaled to the paint box's height and the graph gain.
    const double ScaleY = GraphScaleY(PaintBox1->height(), state_.SetupSettings.GraphGain);
    const ContrastReadouts readouts = ReadoutsOf(state_.Meting, ScaleY);
    // In full screen only the side bars change; the edits and the graph stay as they were.
    if (state_.FullScreen) {
        ProgBar5->setValue(readouts.h);
        ProgBar6->setValue(readouts.v);
        return;
    }
    // A line edit repaints on every setText, even of the text it shows.
    for (const auto& [edit, value] : {std::pair{Edit4, readouts.h}, std::pair{Edit5, readouts.v},
                                      std::pair{Edit2, readouts.difference}}) {
        const QString text = QString::number(value);
        if (edit->text() != text) {
            edit->setText(text);
        }
    }
    // The MTF view draws first, then the through-focus view; the contrast graph is drawn only when
    // neither of them drew.
    if (!mtf_->drawMtfView(through_focus_->throughFocusShown()) &&
        !through_focus_->drawThroughFocusView()) {
        PaintBox1->setImage(
            contrast_graph_.draw(state_, TypeGraph, contrastGraphWords(), PaintBox1->size()));
    }
}

void TMainform::PaintBox1MouseDown(int X, int Y) {
    const int gain = GainStripGain(X, Y);
    // Gain 0 means the click missed the gain strip, and nothing changes.
    if (gain == 0) {
        return;
    }
    runAction([this, gain] {
        state_.SetupSettings.GraphGain = gain;
        graph_tools_->showGraphGain();
        WriteIniFile();
        // The flag stays set until the mouse is released (PaintBox1MouseUp).
        state_.ChangeGraphGain = true;
    });
}

void TMainform::PaintBox1MouseUp() {
    state_.ChangeGraphGain = false;
}

} // namespace korvane
