#include "platform/frame_mailbox.h"
#include "platform/frame_pacer.h"
#include "platform/latest_frame_delivery.h"
#include "tests/wait_for.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace korvane {
namespace {

constexpr double CameraRate = 30.0;
constexpr double MeasureRate = 7.0;
constexpr int BurstFrames = 60;
constexpr double HandlerMs = 100.0;

struct Processed {
    int frame;
    int newest_offered;
    double start_ms;
};

// A camera at 30 frames a second and a 100 ms frame handler, in simulated time stepped by a
// tenth of a millisecond: the handler takes whatever the mailbox gives whenever it is free.
std::vector<Processed> RunBurst(FrameMailbox<int>& mailbox) {
    const double frame_period_ms = 1000.0 / CameraRate;
    std::vector<Processed> processed;
    int next_frame = 0;
    double busy_until_ms = 0.0;
    for (int tick = 0; tick < 40000; ++tick) {
        const double now_ms = tick / 10.0;
        while (next_frame < BurstFrames && next_frame * frame_period_ms <= now_ms) {
            mailbox.offer(next_frame++);
        }
        if (now_ms < busy_until_ms) {
            continue;
        }
        double wait_ms = 0.0;
        if (const std::optional<int> frame = mailbox.take(now_ms, wait_ms)) {
            processed.push_back({*frame, next_frame - 1, now_ms});
            busy_until_ms = now_ms + HandlerMs;
        }
    }
    return processed;
}

TEST(LatestFrameDelivery, ABurstAgainstASlowHandlerMeasuresOnlyTheNewestFrame) {
    FrameMailbox<int> mailbox(MeasureRate);
    const std::vector<Processed> processed = RunBurst(mailbox);

    ASSERT_FALSE(processed.empty());
    for (std::size_t i = 0; i < processed.size(); ++i) {
        EXPECT_EQ(processed[i].frame, processed[i].newest_offered) << "measurement " << i;
        if (i > 0) {
            EXPECT_GT(processed[i].frame, processed[i - 1].frame);
        }
    }
    // The burst's last frame is measured, within one measuring interval of its arrival; a
    // queue of every frame would still be busy for seconds.
    const Processed& last = processed.back();
    EXPECT_EQ(last.frame, BurstFrames - 1);
    const double last_arrival_ms = (BurstFrames - 1) * 1000.0 / CameraRate;
    EXPECT_LE(last.start_ms - last_arrival_ms, 1000.0 / MeasureRate);
    // At most the measuring rate, the rest counted as dropped.
    const double burst_s = BurstFrames / CameraRate;
    EXPECT_LE(processed.size(), static_cast<std::size_t>(burst_s * MeasureRate) + 2);
    EXPECT_EQ(mailbox.dropped() + processed.size(), static_cast<std::uint64_t>(BurstFrames));
}

struct RateCase {
    double camera_rate;
    double least_taken_per_s;
    double most_taken_per_s;
};

class PacedCamera : public ::testing::TestWithParam<RateCase> {};

TEST_P(PacedCamera, TakesFramesAtMostAtTheMeasuringRate) {
    const RateCase c = GetParam();
    FrameMailbox<int> mailbox(MeasureRate);
    const double seconds = 20.0;
    const int frames = static_cast<int>(c.camera_rate * seconds);
    int taken = 0;
    double wait_ms = 0.0;
    // A frame that is not yet due is taken when it is, as the pacing timer does, unless a newer
    // one comes first.
    for (int i = 0; i < frames; ++i) {
        const double now_ms = i * 1000.0 / c.camera_rate;
        const double next_ms = (i + 1) * 1000.0 / c.camera_rate;
        mailbox.offer(i);
        if (mailbox.take(now_ms, wait_ms)) {
            ++taken;
        } else if (wait_ms > 0.0 && now_ms + wait_ms < next_ms) {
            taken += mailbox.take(now_ms + wait_ms, wait_ms).has_value() ? 1 : 0;
        }
    }
    EXPECT_GE(taken / seconds, c.least_taken_per_s) << c.camera_rate;
    EXPECT_LE(taken / seconds, c.most_taken_per_s) << c.camera_rate;
    EXPECT_EQ(mailbox.dropped() + taken + (mailbox.hasWaiting() ? 1 : 0),
              static_cast<std::uint64_t>(frames));
}

INSTANTIATE_TEST_SUITE_P(Rates, PacedCamera,
                         ::testing::Values(RateCase{30.0, 6.5, 7.05}, // faster camera: capped
                                           RateCase{60.0, 6.5, 7.05}, // much faster
                                           RateCase{5.0, 5.0, 5.0},   // slower: every frame
                                           RateCase{7.0, 7.0, 7.0})); // the rate itself

TEST(FramePacer, APauseBuildsNoCreditForABurst) {
    FramePacer pacer(MeasureRate);
    EXPECT_TRUE(pacer.due(0.0));
    pacer.taken(0.0);
    EXPECT_FALSE(pacer.due(100.0));
    EXPECT_NEAR(pacer.waitMs(100.0), 1000.0 / MeasureRate - 100.0, 1e-9);
    pacer.taken(5000.0); // after a pause of the camera
    EXPECT_FALSE(pacer.due(5001.0));
    EXPECT_TRUE(pacer.due(5000.0 + 1000.0 / MeasureRate / 2));
}

// The same delivery with a real camera thread: frames come back to the camera exactly once
// each, measured ones in order and the last one always.
TEST(LatestFrameDelivery, ACameraThreadGetsEveryFrameBackAndTheLastIsMeasured) {
    std::vector<int> measured;
    std::vector<std::chrono::steady_clock::time_point> received_at;
    std::atomic<int> released{0};
    const auto before = std::chrono::steady_clock::now();
    LatestFrameDelivery<int> delivery(
        MeasureRate,
        [&](int& frame, std::chrono::steady_clock::time_point received) {
            measured.push_back(frame);
            received_at.push_back(received);
            EXPECT_LE(received, std::chrono::steady_clock::now());
            std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<int>(HandlerMs)));
        },
        [&](int&) { ++released; });

    std::thread camera([&] {
        for (int i = 0; i < BurstFrames; ++i) {
            delivery.offer(i);
            std::this_thread::sleep_for(std::chrono::milliseconds(33));
        }
    });
    const bool last_measured =
        waitFor([&] { return !measured.empty() && measured.back() == BurstFrames - 1; }, 20000);
    camera.join();
    ASSERT_TRUE(last_measured);
    EXPECT_EQ(released, BurstFrames);
    EXPECT_EQ(delivery.dropped() + measured.size(), static_cast<std::uint64_t>(BurstFrames));
    // Each frame keeps the time it was offered, however long it waited: the frames were
    // offered 33 ms apart.
    EXPECT_GE(received_at.front(), before);
    for (std::size_t i = 1; i < measured.size(); ++i) {
        EXPECT_GT(measured[i], measured[i - 1]);
        EXPECT_GE(received_at[i] - received_at[i - 1],
                  std::chrono::milliseconds(33 * (measured[i] - measured[i - 1])));
    }
}

} // namespace
} // namespace korvane
