/*
 * Checks that a default KorvaneState starts with every field zero, false or empty. It also checks
 * that the state's tables are indexed from their own first number rather than from zero, each
 * index reaching a separate entry.
 */
#include "common/korvane_state.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

TEST(KorvaneState, StartsAllZeroFalseAndEmpty) {
    const KorvaneState state;
    EXPECT_FALSE(state.SetupSettings.BarGraph);
    EXPECT_EQ(state.SetupSettings.MSx, 0);
    EXPECT_EQ(state.SetupSettings.MeterFeet, u'\0');
    EXPECT_TRUE(state.SetupSettings.Language.empty());
    EXPECT_FALSE(state.SetupSettings.BFOEnabled);
    EXPECT_EQ(state.Meting.FocalLenght, 0.0);
    EXPECT_EQ(state.Meting.FocusPosRuw, 0);
    EXPECT_TRUE(state.Meting.ReportName.empty());
    for (const auto& sample : state.MeetWaarden) {
        EXPECT_EQ(sample, (MeetSample{0, 0, 0}));
    }
    const IORecord io = state.IOWaarden;
    EXPECT_FALSE(io.CollimatorLens || io.ActuatorLimit || io.ActuatorPresent || io.CameraPresent ||
                 io.CameraActive || io.MODShort || io.MODLong);
    for (const int slot : state.SendString) {
        EXPECT_EQ(slot, 0);
    }
    for (const int slot : state.ErrorArray) {
        EXPECT_EQ(slot, 0);
    }
    EXPECT_EQ(state.TargetLocation, 0);
    EXPECT_EQ(state.PreviousLogic, 0);
    EXPECT_EQ(state.fase, HomingPhase::NotStarted);
    EXPECT_FALSE(state.FocusActive || state.EindsstandBereikt || state.Alternate);
    EXPECT_EQ(state.ZTNummer, 0);
    EXPECT_TRUE(state.Dir.empty());
}

TEST(KorvaneState, TablesAreIndexedByTheirOwnNumbers) {
    KorvaneState state;
    // MeetWaarden holds 300 samples numbered 1 to 300: 300 is a valid index and 0 is not.
    EXPECT_EQ(decltype(state.MeetWaarden)::count, 300u);
    EXPECT_TRUE(decltype(state.MeetWaarden)::contains(300));
    EXPECT_FALSE(decltype(state.MeetWaarden)::contains(0));
    // Afstandtabel has 30 entries, so 31 is out of range. Each entry is itself indexed by two more
    // numbers.
    EXPECT_EQ(decltype(state.Afstandtabel)::count, 30u);
    EXPECT_FALSE(decltype(state.Afstandtabel)::contains(31));
    EXPECT_EQ(decltype(state.ZoomTrack)::count, 25u);
    EXPECT_EQ(decltype(state.ErrorArray)::count, 11u);
    // SendString is a plain container, so its 16 slots are checked through size() rather than a
    // count.
    EXPECT_EQ(state.SendString.size(), 16u);

    // Writing [30][2][1] reaches the last entry, which shows the top index is usable and not one
    // past the end.
    state.Afstandtabel[30][2][1].Waarde = 42;
    state.Afstandtabel[1][0][0].Afstand = "1.5";
    EXPECT_EQ(state.Afstandtabel[30][2][1].Waarde, 42);
    EXPECT_EQ(state.Afstandtabel[1][0][0].Afstand, "1.5");
    EXPECT_EQ(state.Afstandtabel[1][0][1].Afstand, "") << "the scales are separate entries";
    state.MeetWaarden[300][2] = 7;
    EXPECT_EQ(state.MeetWaarden[300][2], 7);
    // Writing sample 300 leaves sample 299 at zero, so neighbouring indices do not share storage.
    EXPECT_EQ(state.MeetWaarden[299][2], 0);
}

} // namespace
} // namespace korvane
