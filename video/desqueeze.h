#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace korvane {

// Anamorphic de-squeeze: the stored code (0 off, 1..5 a factor) and fit (0 fitted to the
// picture's width, otherwise to its height) decide how the camera picture is shown.

enum class SqueezeFitDirection { Horizontal, Vertical };

// Any fit other than 0 is vertical, for the shown picture and the working frame alike.
SqueezeFitDirection FitDirectionOf(int SqueezeFit);

// Codes 1..5. A code outside 0..5 (only a damaged file holds one) counts as off everywhere,
// so the crop and the shown picture never disagree.
bool IsDeSqueeze(int Squeeze);

// Vertical fit cuts the working frame to the central 800 columns at every zoom step.
bool CutsCentralColumns(int Squeeze, int SqueezeFit);

// Where the camera picture stands on its panel: always 640 wide at the left edge.
struct PicturePlacement {
    int top_px;
    int height_px;
};
PicturePlacement PicturePlacementOf(int Squeeze, int SqueezeFit);

// Display coordinates are those of a 640 x 480 picture; a horizontal-fit picture is less high,
// so its rows stand for display rows at 480 / height each.
int DisplayYOfPictureY(int picture_y_px, PicturePlacement placement);
int PictureYOfDisplayY(int display_y_px, PicturePlacement placement);
// The measure rectangle stands on the picture's panel at the place of a display row in the
// shown picture; display row 0 of the full picture is panel row 0, as it has always been drawn.
int PanelYOfDisplayY(int display_y_px, PicturePlacement placement);

// The texts that name the mode. Horizontal-fit labels are operator messages looked up by key;
// the vertical-fit labels and the button captions of the factors are fixed.
using MessageLookup = std::function<std::string(std::string_view key)>;
struct DeSqueezeTexts {
    bool label_visible;
    std::string label; // empty while hidden
    std::string button_caption;
};
DeSqueezeTexts DeSqueezeTextsOf(int Squeeze, int SqueezeFit, const MessageLookup& message);

// The code chosen by a de-squeeze menu item, by the item's name; none for another name.
std::optional<int> DeSqueezeCodeOfMenuItem(std::string_view item_name);

} // namespace korvane
