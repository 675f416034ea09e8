#pragma once

#include "common/korvane_state.h"

#include <QFont>
#include <QImage>
#include <QString>

class QPainter;

namespace korvane {

inline constexpr int FocusScaleWidth = 920; // the fine scale's paint box
inline constexpr int FocusScaleHeight = 130;
inline constexpr int MainAxisWidth = 920; // the main axis's paint box
inline constexpr int MainAxisHeight = 75;

// Operator texts the drawings show, in the active language.
struct FocusScaleWords {
    QString bf_offset;     // "BF offset"
    QString mount_warning; // "The cameramount is not in a reference position !"
};

// The text at the scale's top left: a preset's name or the estimated nearest preset.
enum class FineScaleLabel { None, Preset, Estimate };

// Everything the fine scale's picture shows; the picture follows from it alone, so a content
// equal to the one on screen needs no painting.
struct FineScaleContent {
    int pointer_px = 0;
    bool show_recall = false;
    QString bf_offset_word;
    bool shows_offset_preset = false;
    QString preset_after_offset; // "@ 3 m"
    QString distance_figure;     // over the pointer
    bool macro = false;
    int squeeze_icon = -1; // none
    FineScaleLabel label_kind = FineScaleLabel::None;
    QString label;
    bool shows_distance = false;
    QString distance_text; // "2500 mm" or feet and inches, over the label

    bool operator==(const FineScaleContent&) const = default;
};

// What a fine-scale drawing yields besides its picture: the texts of the boxes beside it.
struct FineScaleDrawing {
    FineScaleContent content;
    QImage image;                // null from FineScaleOf
    bool show_recall = false;    // the recall marker box is shown
    QString offset_text;         // the offset box, "0.016 mm"
    int offset_small_digit = -1; // index of the digit shown small and red
    QString focal_length_text;   // the focal-length box, "75.0 mm"
};

// The font texts are drawn in; size 0 is the default size of the drawings.
QFont FocusScaleFont(int point_size = 0);
// Draws `text` with its top-left corner at (x, y), the picture behind it showing.
void DrawTextAt(QPainter& painter, int x, int y, const QString& text);

// The fine focus scale: pointer, focus distance, labels and icons. Sets Meting.FocalDistance
// (while the offset is shown) and Feet and Inches (without the collimator lens).
FineScaleDrawing DrawFineScaleImage(KorvaneState& state, const FocusScaleWords& words);
// The same without the picture: what it would show, and the boxes' texts.
FineScaleDrawing FineScaleOf(KorvaneState& state, const FocusScaleWords& words);
QImage PaintFineScale(const FineScaleContent& content);

// Everything the main axis's picture shows.
struct MainAxisContent {
    int block = 0;
    int length = 0; // mount length in mm, 0 with the mount in no reference position
    int distance_to = 0;
    int distance_from = 0;
    bool distance_error = false;
    bool blink_on = false;
    bool collimator_lens = false;
    QString mount_warning; // only while it blinks on

    bool operator==(const MainAxisContent&) const = default;
};

// The main focus axis: ten blocks with block `Block` framed and its distance range in cm,
// and the blinking marks while the camera mount is in no reference position.
QImage DrawMainAxisImage(const KorvaneState& state, int Block, const FocusScaleWords& words);
MainAxisContent MainAxisOf(const KorvaneState& state, int Block, const FocusScaleWords& words);
QImage PaintMainAxis(const MainAxisContent& content);

} // namespace korvane
