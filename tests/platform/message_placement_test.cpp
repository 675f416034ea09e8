#include "platform/message_placement.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

struct PlacementCase {
    const char* name;
    QRect dialog;
    QSize message;
    std::optional<QPoint> at;
};

class MessagePlacement : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(MessagePlacement, OpensBesideTheDialogOnTheScreenAndNeverOverIt) {
    const PlacementCase& c = GetParam();
    const QRect screen(0, 0, 1024, 768);
    const std::optional<QPoint> at = MessageBesideDialog(c.dialog, c.message, screen);
    ASSERT_EQ(at, c.at);
    if (at) {
        const QRect box(*at, c.message);
        EXPECT_TRUE(screen.contains(box));
        EXPECT_FALSE(box.intersects(c.dialog));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MessagePlacement,
    ::testing::Values(
        // The keypad in the window's middle: the message goes right of it, level with its top.
        PlacementCase{"Right", {406, 230, 193, 231}, {300, 120}, QPoint(603, 230)},
        PlacementCase{"LeftWhenTheRightIsFull", {700, 230, 193, 231}, {300, 120}, QPoint(396, 230)},
        // A dialog near the screen's foot: level with it as far as the screen allows.
        PlacementCase{"KeptOnTheScreen", {406, 700, 193, 60}, {300, 120}, QPoint(603, 648)},
        PlacementCase{
            "AboveWhenNeitherSideHasRoom", {300, 400, 500, 200}, {400, 120}, QPoint(300, 276)},
        PlacementCase{"NowhereOnAFullScreen", {0, 0, 1024, 768}, {300, 120}, std::nullopt}),
    [](const ::testing::TestParamInfo<PlacementCase>& info) { return info.param.name; });

} // namespace
} // namespace korvane
