#pragma once

#include <QPixmap>

namespace korvane {

// The pictures on the window's buttons. Most come from the packaged icon set compiled into the
// program (app/pictures); the tulip and the infinity sign are drawn here.
enum class Picture {
    None,
    Back,
    Power,
    Information,
    FocusMenu,
    Camera,
    GraphTools,
    Report,
    MeasureArea,
    FullScreen,
    ZoomTracking,
    BarGraph,
    LineGraph,
    GainDown,
    GainUp,
    GainAutomatic,
    ZoomOut,
    ZoomIn,
    CrossHair,
    AreaSize,
    TopLine,
    Presets,
    Keypad,
    Unit,
    LensMemory,
    Reference,
    Macro,
    Infinity,
    AddPoint,
    StepBack,
    DeleteAll,
    TableView,
    StepLeft,
    StepRight,
    CoarseLeft,
    CoarseRight,
    ToStart,
    ToEnd,
    Stop,
    ThroughFocus,
    AutoFocus,
    ClearCurve,
    ScaleCheck,
};

// The picture at `size_px` square, transparent around it; a null pixmap for Picture::None.
QPixmap RenderPicture(Picture picture, int size_px);

// The resource file of a picture from the icon set, or nullptr for one drawn here.
const char* PictureResourceOf(Picture picture);

} // namespace korvane
