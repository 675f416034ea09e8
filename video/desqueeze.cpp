/*
 * Maps the stored de-squeeze code and fit to the picture's placement, its labels and its menu
 * item, all from one table indexed by code. An invalid code acts as off. Vertical fit keeps the
 * full-height placement, while CutsCentralColumns narrows the working frame instead. The Y
 * conversions scale between 480 display rows and the placement's height, rounding to nearest.
 */
#include "video/desqueeze.h"

#include "common/constants.h"
#include "common/numeric.h"

#include <array>

namespace korvane {

namespace {

struct DeSqueezeMode {
    const char* menu_item;
    const char* button_caption; // none for off: the "Off" message
    const char* label_key;      // horizontal fit
    const char* vertical_label;
    int height_px; // horizontal fit
    int top_px;
};

// By code. 1.3 x is shown 360 high, not 480 / 1.3; the others are about 480 / factor, centred.
constexpr std::array<DeSqueezeMode, 6> modes{{
    {"Off1", nullptr, nullptr, nullptr, 480, 2},
    {"MenuItem1", "1.3 X", "IDS_1", "1.3 x anamorphic de-squeeze (vertical fit)", 360, 60},
    {"N20Xdesqueeze1", "2.0 X", "IDS_3", "2.0 x anamorphic de-squeeze (vertical fit)", 240, 120},
    {"N15Xdesqueeze1", "1.5 X", "IDS_200", "1.5 x anamorphic de-squeeze (vertical fit)", 320, 80},
    {"N185Xdesqueeze1", "1.85 X", "IDS_199", "1.85 x anamorphic de-squeeze (vertical fit)", 259,
     110},
    {"N165Xdesqueeze1", "1.65 X", "IDS_198", "1.65 x anamorphic de-squeeze (vertical fit)", 290,
     95},
}};

// Off, invalid codes and vertical fit all show the picture at the full display height, starting at
// panel row 2.
constexpr PicturePlacement FullPicture{2, DisplayHeight};

} // namespace

SqueezeFitDirection FitDirectionOf(int SqueezeFit) {
    return SqueezeFit == 0 ? SqueezeFitDirection::Horizontal : SqueezeFitDirection::Vertical;
}

bool IsDeSqueeze(int Squeeze) {
    return Squeeze >= 1 && Squeeze < static_cast<int>(modes.size());
}

bool CutsCentralColumns(int Squeeze, int SqueezeFit) {
    return IsDeSqueeze(Squeeze) && FitDirectionOf(SqueezeFit) == SqueezeFitDirection::Vertical;
}

PicturePlacement PicturePlacementOf(int Squeeze, int SqueezeFit) {
    if (!IsDeSqueeze(Squeeze) || FitDirectionOf(SqueezeFit) == SqueezeFitDirection::Vertical) {
        return FullPicture;
    }
    // IsDeSqueeze has already limited Squeeze to 1..5, so the cast index lies within the table.
    const DeSqueezeMode& mode = modes[static_cast<std::size_t>(Squeeze)];
    return {mode.top_px, mode.height_px};
}

// For code 2 in horizontal fit (240 high), picture row 100 gives 100 * 480 / 240 = 200.
int DisplayYOfPictureY(int picture_y_px, PicturePlacement placement) {
    return static_cast<int>(
        Round(static_cast<long double>(picture_y_px) * DisplayHeight / placement.height_px));
}

// The inverse of DisplayYOfPictureY: for code 2, display row 200 gives 200 * 240 / 480 = 100.
int PictureYOfDisplayY(int display_y_px, PicturePlacement placement) {
    return static_cast<int>(
        Round(static_cast<long double>(display_y_px) * placement.height_px / DisplayHeight));
}

// For code 2 (top 120), display row 200 lands on panel row 120 - 2 + 100 = 218. For the full
// picture the tops cancel and the scale is 1, so the panel row equals the display row.
int PanelYOfDisplayY(int display_y_px, PicturePlacement placement) {
    return placement.top_px - FullPicture.top_px + PictureYOfDisplayY(display_y_px, placement);
}

DeSqueezeTexts DeSqueezeTextsOf(int Squeeze, int SqueezeFit, const MessageLookup& message) {
    if (!IsDeSqueeze(Squeeze)) {
        // Off or an invalid code hides the label and leaves it empty; the caption becomes the
        // message looked up under IDS_0.
        return {false, std::string(), message("IDS_0")};
    }
    const DeSqueezeMode& mode = modes[static_cast<std::size_t>(Squeeze)];
    const bool vertical = FitDirectionOf(SqueezeFit) == SqueezeFitDirection::Vertical;
    return {true, vertical ? std::string(mode.vertical_label) : message(mode.label_key),
            mode.button_caption};
}

std::optional<int> DeSqueezeCodeOfMenuItem(std::string_view item_name) {
    // Code 0's name is matched as well, so choosing the off item yields 0 rather than none.
    for (std::size_t code = 0; code < modes.size(); ++code) {
        if (item_name == modes[code].menu_item) {
            return static_cast<int>(code);
        }
    }
    return std::nullopt;
}

} // namespace korvane
