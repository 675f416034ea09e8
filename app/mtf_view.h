#pragma once

#include "common/korvane_state.h"
#include "display/mtf_plot.h"
#include "display/through_focus_plot.h"
#include "focus/area_mtf.h"
#include "focus/through_focus_record.h"
#include "platform/frame.h"
#include "video/desqueeze.h"
#include "video/measurement.h"

#include <QImage>

#include <functional>
#include <map>
#include <optional>
#include <string>

class QWidget;

namespace korvane {

class PaintBox;
class ScreenHost;
class ShapeWidget;

// What the MTF mode asks of the window it stands in.
struct MtfHooks {
    // The graph area drawn again.
    std::function<void()> draw_graph;
    // Where the camera picture stands on its panel, for the edge regions drawn over it.
    std::function<PicturePlacement()> picture_placement;
};

// The measure area's MTF mode (the measure tools' `MtfButton`): while it is on, every measured
// picture's strongest near-vertical and near-horizontal edges in the measure area are measured
// by the slanted-edge method, their regions are outlined over the picture, and the graph area
// shows the two MTF curves with their MTF50. With the through-focus view shown, it plots the
// two edges' MTF at a fixed frequency against target travel instead of the contrast.
class MtfView {
  public:
    MtfView(QWidget& window, KorvaneState& state, ScreenHost& host, MtfHooks hooks);

    void MtfButtonClick(); // measure tools: the mode on and off
    bool mtfShown() const { return shown_; }

    // A measured picture (its measure area in the picture's pixels) and the carriage's place to
    // record it at, none when the place is not known.
    void mtfMeasured(const FrameView& picture, const MeasureArea& area,
                     std::optional<int> record_counts);
    // The camera is gone: nothing measured is shown as if it were live.
    void mtfCameraLost();
    // The through-focus record was cleared.
    void clearMtfRecord();

    // Draws the mode's view into the graph area when the mode is on: the through-focus plot of
    // MTF when `through_focus` says, the curves otherwise. False when the mode is off.
    bool drawMtfView(bool through_focus);

    const AreaMtf& lastMeasured() const { return last_; }
    const ThroughFocusRecord& mtfRecord() const { return record_; }
    // The record's two peaks, their uncertainty with the edges' slant taken into it.
    ThroughFocusFits mtfFits() const;
    // The report's pictures: each edge's curve where it was sharpest since the record was last
    // cleared ("MtfCurves") and the through-focus plot ("ThroughFocusMtf"); none when no edge
    // was measured.
    std::map<std::string, QImage> reportPictures() const;

  private:
    void placeRegions();
    MtfWords mtfWords() const;
    ThroughFocusWords throughFocusWords() const;

    KorvaneState& state_;
    ScreenHost& host_;
    MtfHooks hooks_;
    bool shown_ = false;
    AreaMtf last_;
    bool camera_lost_ = false; // since the last measured picture
    MeasureArea area_;
    // The vertical edge's MTF in the H slot, the horizontal edge's in the V slot: the edges
    // whose sharpness the H and V contrasts follow.
    ThroughFocusRecord record_;
    // Each edge's slant as last measured, for what it adds to the peaks' uncertainty.
    double vertical_angle_degrees_ = 0.0;
    double horizontal_angle_degrees_ = 0.0;
    // Each edge at its sharpest since the record was cleared, by its through-focus figure.
    std::optional<EdgeMtf> sharpest_vertical_;
    std::optional<EdgeMtf> sharpest_horizontal_;
    PaintBox* PaintBox1 = nullptr;               // the graph area, lent by the window
    QWidget* MtfPanel = nullptr;                 // the toggle's panel
    ShapeWidget* VerticalEdgeRegion = nullptr;   // over the picture
    ShapeWidget* HorizontalEdgeRegion = nullptr; // over the picture
};

} // namespace korvane
