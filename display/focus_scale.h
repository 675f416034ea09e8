#pragma once

#include "common/korvane_state.h"

#include <QFont>
#include <QImage>
#include <QString>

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

// What a fine-scale drawing yields besides its picture: the texts of the boxes beside it.
struct FineScaleDrawing {
    QImage image;
    bool show_recall = false;    // the recall marker box is shown
    QString offset_text;         // the offset box, "0.016 mm"
    int offset_small_digit = -1; // index of the digit shown small and red
    bool focal_length_changed = false;
    QString focal_length_text; // the focal-length box, "75.0 mm"
};

// The font texts are drawn in; size 0 is the default size of the drawings.
QFont FocusScaleFont(int point_size = 0);

// The fine focus scale: pointer, focus distance, labels and icons. Sets Meting.FocalDistance
// (while the offset is shown) and Feet and Inches (without the collimator lens).
FineScaleDrawing DrawFineScaleImage(KorvaneState& state, const FocusScaleWords& words);

// The main focus axis: ten blocks with block `Block` framed and its distance range in cm,
// and the blinking marks while the camera mount is in no reference position.
QImage DrawMainAxisImage(const KorvaneState& state, int Block, const FocusScaleWords& words);

} // namespace korvane
