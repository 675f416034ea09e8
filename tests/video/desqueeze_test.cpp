/*
 * Tests the pure functions behind anamorphic de-squeeze. These are the picture placement and texts
 * for each squeeze code and fit, and menu item names mapped to codes. They also cover the working
 * frame after crop margins and the mapping of display rows to picture and panel rows. EndInit's
 * decision on when initialisation is over is tested too. Each suite is a table of cases, checked
 * against the function's result.
 */
#include "video/desqueeze.h"

#include "common/constants.h"
#include "common/records.h"
#include "video/initialisation_end.h"
#include "video/zoom_capture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvane {
namespace {

// Message keys come back as themselves, so a test sees which message is named.
std::string keyItself(std::string_view key) {
    // The angle brackets set a message key apart from literal text, so both can be checked in one
    // string.
    return "<" + std::string(key) + ">";
}

// Codes 1 to 5 are the known squeezes. A fit of 0 is horizontal, and any other fit is vertical.
struct ModeCase {
    const char* name;
    int squeeze;
    int fit;
    int top_px, height_px;
    bool label_visible;
    const char* label;
    const char* button;
};

class DeSqueezeMode : public ::testing::TestWithParam<ModeCase> {};

// For a horizontal fit, the picture shrinks within 480 rows and is centred. top_px is (480 -
// height_px) / 2, truncated. For 1.85, that is 480 / 1.85 = 259 rows and (480 - 259) / 2 = 110.
// 1.3 uses 360 rows, three quarters of 480. Off and vertical fit keep 480 rows at top 2.
TEST_P(DeSqueezeMode, PlacesThePictureAndNamesTheMode) {
    const ModeCase& c = GetParam();
    const PicturePlacement picture = PicturePlacementOf(c.squeeze, c.fit);
    EXPECT_EQ(picture.top_px, c.top_px);
    EXPECT_EQ(picture.height_px, c.height_px);
    const DeSqueezeTexts texts = DeSqueezeTextsOf(c.squeeze, c.fit, keyItself);
    EXPECT_EQ(texts.label_visible, c.label_visible);
    EXPECT_EQ(texts.label, c.label);
    EXPECT_EQ(texts.button_caption, c.button);
}

// Off has no label, and its button names IDS_0. Horizontal modes label with a message key.
// Vertical modes build an English label from the factor. Codes 7 and -1 count as Off whatever the
// fit.
INSTANTIATE_TEST_SUITE_P(
    Table, DeSqueezeMode,
    ::testing::Values(ModeCase{"Off", 0, 0, 2, 480, false, "", "<IDS_0>"},
                      ModeCase{"OffVertical", 0, 1, 2, 480, false, "", "<IDS_0>"},
                      ModeCase{"X13NotFourEightyOverFactor", 1, 0, 60, 360, true, "<IDS_1>",
                               "1.3 X"},
                      ModeCase{"X20", 2, 0, 120, 240, true, "<IDS_3>", "2.0 X"},
                      ModeCase{"X15", 3, 0, 80, 320, true, "<IDS_200>", "1.5 X"},
                      ModeCase{"X185", 4, 0, 110, 259, true, "<IDS_199>", "1.85 X"},
                      ModeCase{"X165", 5, 0, 95, 290, true, "<IDS_198>", "1.65 X"},
                      ModeCase{"X13Vertical", 1, 1, 2, 480, true,
                               "1.3 x anamorphic de-squeeze (vertical fit)", "1.3 X"},
                      ModeCase{"X185Vertical", 4, 1, 2, 480, true,
                               "1.85 x anamorphic de-squeeze (vertical fit)", "1.85 X"},
                      ModeCase{"AnyOtherFitIsVertical", 2, 3, 2, 480, true,
                               "2.0 x anamorphic de-squeeze (vertical fit)", "2.0 X"},
                      ModeCase{"UnknownCodeCountsAsOff", 7, 0, 2, 480, false, "", "<IDS_0>"},
                      ModeCase{"NegativeCodeCountsAsOff", -1, 1, 2, 480, false, "", "<IDS_0>"}),
    [](const auto& info) { return std::string(info.param.name); });

// The six menu items map to codes 0 to 5, and any other name gives nullopt.
TEST(DeSqueezeMenu, ItemsNameTheirCodes) {
    const std::pair<const char*, int> items[] = {
        {"Off1", 0},           {"MenuItem1", 1},       {"N20Xdesqueeze1", 2},
        {"N15Xdesqueeze1", 3}, {"N185Xdesqueeze1", 4}, {"N165Xdesqueeze1", 5},
    };
    for (const auto& [name, code] : items) {
        EXPECT_EQ(DeSqueezeCodeOfMenuItem(name), code) << name;
    }
    EXPECT_EQ(DeSqueezeCodeOfMenuItem("PopupMenu3"), std::nullopt);
}

struct FrameCase {
    const char* name;
    int squeeze, fit, zoom;
    int width, height; // working frame
};

class WorkingFrameSize : public ::testing::TestWithParam<FrameCase> {};

// Only a known code with vertical fit narrows the frame, to 800 columns, whatever the factor. Zoom
// sets the height: 1 keeps 1200, 3 gives 960 and 6 gives 600. Horizontal fit, Off and unknown
// codes keep 1600 columns.
TEST_P(WorkingFrameSize, VerticalFitKeepsTheCentralColumns) {
    const FrameCase& c = GetParam();
    korvane::Setup s;
    s.Squeeze = c.squeeze;
    s.SqueezeFit = c.fit;
    const CropMargins m = CropMarginsOf(c.zoom, s);
    EXPECT_EQ(CapWidth - 2 * m.ZoomX, c.width);
    EXPECT_EQ(1200 - 2 * m.ZoomY, c.height);
}

INSTANTIATE_TEST_SUITE_P(Table, WorkingFrameSize,
                         ::testing::Values(FrameCase{"VerticalZoom1", 2, 1, 1, 800, 1200},
                                           FrameCase{"VerticalZoom6", 5, 1, 6, 800, 600},
                                           FrameCase{"VerticalZoom3", 1, 1, 3, 800, 960},
                                           FrameCase{"HorizontalUnchanged", 2, 0, 1, 1600, 1200},
                                           FrameCase{"OffVerticalUnchanged", 0, 1, 1, 1600, 1200},
                                           FrameCase{"UnknownCodeUnchanged", 9, 1, 1, 1600, 1200},
                                           FrameCase{"AnyOtherFitIsVertical", 3, 2, 1, 800, 1200}),
                         [](const auto& info) { return std::string(info.param.name); });

struct RowCase {
    const char* name;
    int squeeze, fit;
    int display_y, picture_y, panel_y;
};

class PictureRows : public ::testing::TestWithParam<RowCase> {};

// In each row of the table, picture_y is display_y × height_px / 480, and panel_y is top_px +
// picture_y - 2. For 2.0, display 480 gives 480 × 240 / 480 = 240, and 120 + 240 - 2 = 358.
TEST_P(PictureRows, MapDisplayRowsToTheShownPicture) {
    const RowCase& c = GetParam();
    const PicturePlacement picture = PicturePlacementOf(c.squeeze, c.fit);
    EXPECT_EQ(PictureYOfDisplayY(c.display_y, picture), c.picture_y);
    EXPECT_EQ(DisplayYOfPictureY(c.picture_y, picture), c.display_y);
    EXPECT_EQ(PanelYOfDisplayY(c.display_y, picture), c.panel_y);
}

INSTANTIATE_TEST_SUITE_P(Table, PictureRows,
                         ::testing::Values(RowCase{"OffIsTheSameRow", 0, 0, 300, 300, 300},
                                           RowCase{"VerticalFitIsTheSameRow", 2, 1, 300, 300, 300},
                                           RowCase{"X20HalfAsHighBelow120", 2, 0, 240, 120, 238},
                                           RowCase{"X20LastRow", 2, 0, 480, 240, 358},
                                           RowCase{"X13ThreeQuarters", 1, 0, 400, 300, 358}),
                         [](const auto& info) { return std::string(info.param.name); });

struct InitCase {
    const char* name;
    bool actuator, camera, end_stop, frames;
    bool ends;
};

class EndOfInitialisation : public ::testing::TestWithParam<InitCase> {};

// Initialisation ends when every present device is ready. A present actuator needs the end stop,
// and a present camera needs frames. An absent device is ignored, and with neither present it ends
// at once.
TEST_P(EndOfInitialisation, WaitsForEveryPresentDevice) {
    const InitCase& c = GetParam();
    IORecord io;
    io.ActuatorPresent = c.actuator;
    io.CameraPresent = c.camera;
    io.CameraActive = c.frames;
    EXPECT_EQ(EndInit(io, c.end_stop), c.ends);
}

INSTANTIATE_TEST_SUITE_P(
    Table, EndOfInitialisation,
    ::testing::Values(InitCase{"BothReady", true, true, true, true, true},
                      InitCase{"BothPresentNoFrames", true, true, true, false, false},
                      InitCase{"BothPresentNoEndStop", true, true, false, true, false},
                      InitCase{"ActuatorOnlyAtEndStop", true, false, true, false, true},
                      InitCase{"ActuatorOnlyNeverAtEndStop", true, false, false, false, false},
                      InitCase{"CameraOnlyWithFrames", false, true, false, true, true},
                      InitCase{"CameraOnlyNoFrames", false, true, true, false, false},
                      InitCase{"Neither", false, false, false, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace korvane
