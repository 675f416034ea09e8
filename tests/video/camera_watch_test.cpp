/*
 * Tests CameraWatch, fed with millisecond times. started arms it, frameArrived and errorReported
 * report events, and tick returns the next step. It marks the camera lost 2000 ms after the last
 * frame, or at once on an error. It then asks for a retry every 2000 ms until a frame returns.
 * frameArrived returns true only when a frame ends a lost state.
 */
#include "video/camera_watch.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

TEST(CameraWatch, ACameraSilentForTwoSecondsIsLost) {
    CameraWatch watch;
    watch.started(1000.0);
    watch.frameArrived(1500.0);
    // 3499 is 1999 ms after the frame at 1500, and 3500 reaches the full 2000.
    EXPECT_EQ(watch.tick(3499.0), CameraWatchStep::None);
    EXPECT_FALSE(watch.lost());
    EXPECT_EQ(watch.tick(3500.0), CameraWatchStep::MarkLost);
    EXPECT_TRUE(watch.lost());
    // Marked once only.
    EXPECT_EQ(watch.tick(3600.0), CameraWatchStep::None);
}

TEST(CameraWatch, FramesKeepTheCameraPresent) {
    CameraWatch watch;
    watch.started(0.0);
    for (double t = 0.0; t < 20000.0; t += 143.0) {
        // Gaps of 143 ms never reach 2000, and frames arriving while present return false.
        EXPECT_FALSE(watch.frameArrived(t)) << t;
        EXPECT_EQ(watch.tick(t + 100.0), CameraWatchStep::None) << t;
    }
}

TEST(CameraWatch, ALostCameraIsStartedAgainEveryTwoSecondsUntilAFrameArrives) {
    CameraWatch watch;
    watch.started(0.0);
    ASSERT_EQ(watch.tick(2000.0), CameraWatchStep::MarkLost);
    EXPECT_EQ(watch.tick(3999.0), CameraWatchStep::None);
    // Retries count from the mark at 2000, so they fall at 4000 and 6000.
    EXPECT_EQ(watch.tick(4000.0), CameraWatchStep::Retry);
    EXPECT_EQ(watch.tick(5000.0), CameraWatchStep::None);
    EXPECT_EQ(watch.tick(6000.0), CameraWatchStep::Retry);
    EXPECT_TRUE(watch.frameArrived(6500.0));
    EXPECT_FALSE(watch.lost());
    // After recovery, the 2000 ms count restarts from the frame at 6500.
    EXPECT_EQ(watch.tick(8499.0), CameraWatchStep::None);
    EXPECT_EQ(watch.tick(8500.0), CameraWatchStep::MarkLost);
}

TEST(CameraWatch, AnErrorLosesTheCameraAtOnceAndOnce) {
    CameraWatch watch;
    EXPECT_FALSE(watch.errorReported(10.0)) << "nothing was started";
    watch.started(100.0);
    EXPECT_TRUE(watch.errorReported(200.0));
    EXPECT_TRUE(watch.lost());
    EXPECT_FALSE(watch.errorReported(300.0));
    EXPECT_EQ(watch.tick(2199.0), CameraWatchStep::None);
    // The error at 200 marks the camera lost, so the first retry falls 2000 ms later, at 2200.
    EXPECT_EQ(watch.tick(2200.0), CameraWatchStep::Retry);
}

TEST(CameraWatch, NothingHappensBeforeTheCameraIsStarted) {
    CameraWatch watch;
    EXPECT_EQ(watch.tick(100000.0), CameraWatchStep::None);
    EXPECT_FALSE(watch.lost());
}

} // namespace
} // namespace korvane
