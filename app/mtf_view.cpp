/*
 * Runs the MTF mode: it builds a toggle, a graph area and two edge outlines over the picture
 * panel. Each measured picture's area goes to MeasureAreaMtf, and the result is kept as the last
 * measurement, added to the through-focus record and checked against each edge's sharpest so far.
 * placeRegions turns the found regions from picture pixels into panel coordinates and shows them
 * only while the mode is on. The graph and the report pictures both draw from the record, with
 * fits that include the edges' slant. Switching the mode or losing the camera empties the last
 * measurement, so no curve from an old picture stays drawn.
 */
#include "app/mtf_view.h"

#include "app/control_factory.h"
#include "app/paint_box.h"
#include "app/screen_host.h"
#include "app/shape_widget.h"
#include "app/through_focus_view.h"
#include "common/numeric.h"

#include <tuple>
#include <utility>

namespace korvane {

namespace {

// The measurement reads the green channel of the blue-green-red picture, the one with the most
// of the light in a colour camera's picture.
constexpr int GreenByte = 1;
// One pixel is three bytes, so a column's first byte is the column times three into its row.
constexpr int PictureBytesPerPixel = 3;
// The graph area's width; high enough for the plots' texts.
constexpr QSize ReportPictureSize{368, 460};

} // namespace

// The outlines are children of Panel1, so the geometry placeRegions gives them is in that panel's
// coordinates; they stay hidden until then.
MtfView::MtfView(QWidget& window, KorvaneState& state, ScreenHost& host, MtfHooks hooks)
    : state_(state), host_(host), hooks_(std::move(hooks)) {
    connectClick(window, "MtfButton", [this] { MtfButtonClick(); });
    MtfPanel = named(window, "MtfPanel");
    PaintBox1 = named<PaintBox>(window, "PaintBox1");
    QWidget* picture_panel = named(window, "Panel1");
    for (ShapeWidget** shape : {&VerticalEdgeRegion, &HorizontalEdgeRegion}) {
        *shape = new ShapeWidget(ShapeWidget::Kind::Region, picture_panel);
        // The measure area under it takes the presses that move it.
        (*shape)->setAttribute(Qt::WA_TransparentForMouseEvents);
        (*shape)->hide();
    }
    VerticalEdgeRegion->setObjectName(QStringLiteral("VerticalEdgeRegion"));
    HorizontalEdgeRegion->setObjectName(QStringLiteral("HorizontalEdgeRegion"));
}

// Switching in either direction drops the last measurement, so right after switching on the graph
// shows nothing measured until the next picture arrives.
void MtfView::MtfButtonClick() {
    shown_ = !shown_;
    showToggle(*MtfPanel, shown_, ActiveColour);
    last_ = {};
    placeRegions();
    hooks_.draw_graph();
}

void MtfView::mtfMeasured(const FrameView& picture, const MeasureArea& area,
                          std::optional<int> record_counts) {
    // While the mode is off, nothing is measured, recorded or tracked, so the record holds only
    // pictures seen while it was on.
    if (!shown_) {
        return;
    }
    // Starts at the green byte of the area's top-left pixel: with area.left 10 that is byte 10*3+1
    // = 31 of the top row.
    const EdgeRegion region{
        .first = picture.row(area.top) + area.left * PictureBytesPerPixel + GreenByte,
        .row_stride_bytes = picture.stride_bytes,
        .pixel_step_bytes = PictureBytesPerPixel,
        .width = area.width,
        .height = area.height,
    };
    last_ = MeasureAreaMtf(region);
    area_ = area;
    camera_lost_ = false;
    // An edge without a through-focus figure keeps its earlier slant and sharpest entry.
    for (auto [edge, angle_degrees, sharpest] :
         {std::tuple{&last_.vertical_edge, &vertical_angle_degrees_, &sharpest_vertical_},
          std::tuple{&last_.horizontal_edge, &horizontal_angle_degrees_, &sharpest_horizontal_}}) {
        const std::optional<double> figure = ThroughFocusMtfPercent(*edge);
        if (!figure) {
            continue;
        }
        *angle_degrees = (*edge)->angle_degrees;
        // A sharpest edge is stored only once its figure is known. A tie keeps the earlier edge,
        // since only a strictly larger figure replaces it.
        if (!*sharpest || *figure > *ThroughFocusMtfPercent(*sharpest)) {
            *sharpest = *edge;
        }
    }
    // Far from one axis's focus its edge is too wide to measure; the other's curve goes on.
    if (record_counts) {
        // Either figure may be empty and is passed on as it is.
        record_.addMeasured(*record_counts, ThroughFocusMtfPercent(last_.vertical_edge),
                            ThroughFocusMtfPercent(last_.horizontal_edge));
    }
    placeRegions();
}

// camera_lost_ makes the placeholder text say the camera is missing instead of that no edge was
// found.
void MtfView::mtfCameraLost() {
    last_ = {};
    camera_lost_ = true;
    placeRegions();
    // The display tick stops with the camera: the curves of the last picture must not stay.
    if (shown_) {
        hooks_.draw_graph();
    }
}

// Resetting the sharpest edges starts the report's curves over with the record; the slant angles
// stay as last measured.
void MtfView::clearMtfRecord() {
    record_.clear();
    sharpest_vertical_.reset();
    sharpest_horizontal_.reset();
}

void MtfView::placeRegions() {
    const Setup& s = state_.SetupSettings;
    const PicturePlacement picture = hooks_.picture_placement();
    const std::pair<ShapeWidget*, const std::optional<PixelRect>&> regions[] = {
        {VerticalEdgeRegion, last_.vertical_region},
        {HorizontalEdgeRegion, last_.horizontal_region},
    };
    for (const auto& [shape, rect] : regions) {
        // The full-screen picture has no room for them; the measure area alone is drawn there.
        if (!shown_ || !rect || state_.FullScreen || s.ScaleImageX <= 0 || s.ScaleImageY <= 0) {
            shape->hide();
            continue;
        }
        // Picture pixels are divided by the scale: with ScaleImageX 2.0, area left 100 plus region
        // left 20 gives display x 60.
        const auto display_x = [&s](int x) { return static_cast<int>(Round(x / s.ScaleImageX)); };
        const auto display_y = [&s](int y) { return static_cast<int>(Round(y / s.ScaleImageY)); };
        // Only the vertical values go through the picture placement: the top through
        // PanelYOfDisplayY, the height through PictureYOfDisplayY.
        const int top = display_y(area_.top + rect->top);
        shape->setGeometry(display_x(area_.left + rect->left), PanelYOfDisplayY(top, picture),
                           display_x(rect->width),
                           PictureYOfDisplayY(display_y(rect->height), picture));
        // Raised so the outline stands above the picture widget it shares the panel with.
        shape->show();
        shape->raise();
    }
}

// The record keeps the vertical edge in its H slot, so found.h goes in as the vertical edge's fit;
// the third field is left empty.
ThroughFocusFits MtfView::mtfFits() const {
    const ThroughFocusFits found = FitThroughFocus(record_);
    const SlantedEdgeFits mixed =
        WithSlantMixing(found.h, found.v, vertical_angle_degrees_, horizontal_angle_degrees_);
    return {mixed.vertical, mixed.horizontal, std::nullopt};
}

MtfWords MtfView::mtfWords() const {
    const auto word = [this](const char* key) {
        return QString::fromStdString(host_.messageText(key));
    };
    return {
        .title = word("MtfTitle"),
        .vertical_edge = word("MtfVerticalEdge"),
        .horizontal_edge = word("MtfHorizontalEdge"),
        .not_measured = word(camera_lost_ ? "CameraMissing" : "MtfNoEdge"),
    };
}

// arg fills the title's placeholder with the probe frequency that the default EdgeMtfSettings give
// at index ThroughFocusMtfProbe.
ThroughFocusWords MtfView::throughFocusWords() const {
    const EdgeMtfSettings settings;
    return ThroughFocusViewWords(
        host_, QString::fromStdString(host_.messageText("ThroughFocusMtfTitle"))
                   .arg(settings.probe_frequencies_cycles_per_pixel[ThroughFocusMtfProbe]));
}

// With the mode off, PaintBox1 is left untouched and false tells the caller to draw its own view.
bool MtfView::drawMtfView(bool through_focus) {
    if (!shown_) {
        return false;
    }
    PaintBox1->setImage(through_focus ? DrawThroughFocusPlot(record_, mtfFits(),
                                                             throughFocusWords(), PaintBox1->size())
                                      : DrawMtfPlot(last_.vertical_edge, last_.horizontal_edge,
                                                    state_.Optics, mtfWords(), PaintBox1->size()));
    return true;
}

// Drawn at the fixed ReportPictureSize, whatever size the graph area has. The curves are the
// sharpest ones, not the last; an edge never measured is passed as empty.
std::map<std::string, QImage> MtfView::reportPictures() const {
    if (!sharpest_vertical_ && !sharpest_horizontal_) {
        return {};
    }
    return {
        {"MtfCurves", DrawMtfPlot(sharpest_vertical_, sharpest_horizontal_, state_.Optics,
                                  mtfWords(), ReportPictureSize)},
        {"ThroughFocusMtf",
         DrawThroughFocusPlot(record_, mtfFits(), throughFocusWords(), ReportPictureSize)},
    };
}

} // namespace korvane
