/*
 * Checks that a status reply repaints the fine-scale picture (PaintBox2) or the main-axis picture
 * (PaintBox3), or rewrites the offset box, only when the state shown there has changed. Bench
 * starts the window homed on a fake port and settles it with three equal replies. Each parameter
 * case changes one state field and delivers one more equal reply, then compares image cache keys,
 * the offset box text and its change count. A second test sends five equal replies and expects
 * nothing to redraw.
 */
#include "app/paint_box.h"
#include "tests/app/window_under_test.h"

#include <QTextDocument>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <functional>

namespace korvane {
namespace {

// The window after start-up on a fake port, homed, after three equal status replies: the
// second confirms the inputs (after its drawing), the third draws them, so a further equal
// reply finds nothing new to show.
struct Bench : WindowUnderTest {
    Bench() {
        startHomed();
        state().Meting.FocalLenght = 50;
        state().SetupSettings.BFOEnabled = true;
        for (int i = 0; i < 3; ++i) {
            reply();
        }
        // The change counter is connected only after the settling replies, so it counts only
        // rewrites made during the test body.
        QObject::connect(offsetBox()->document(), &QTextDocument::contentsChanged,
                         [this] { ++offset_box_changes; });
    }
    // Every call delivers the same bytes, so any redraw after the settling replies must come from
    // state changed in between.
    void reply() { serial.deliver("`l123456`:14`\r\n"); }
    // A QImage's cache key changes when the image is modified or replaced, so equal keys before
    // and after a reply mean the box was not repainted.
    qint64 pictureKey(const char* name) {
        return form.findChild<PaintBox*>(QString::fromLatin1(name))->image().cacheKey();
    }
    QTextEdit* offsetBox() { return form.findChild<QTextEdit*>(QStringLiteral("RichEdit1")); }

    int offset_box_changes = 0;
};

enum class Shown { FineScale, MainAxis, OffsetBox };

struct ChangeCase {
    const char* what;
    std::function<void(KorvaneState&)> change;
    Shown shown; // where the change shows
};

// The block change gives a value different from the current one for any start: 3 becomes 4, 10
// becomes 1 and 27 becomes 8.
const ChangeCase ChangeCases[] = {
    {"the fine position", [](KorvaneState& s) { s.Meting.FocusPosFine += 500; }, Shown::FineScale},
    {"the recall marker", [](KorvaneState& s) { s.FocusAtRecall = !s.FocusAtRecall; },
     Shown::FineScale},
    {"the block", [](KorvaneState& s) { s.Meting.FocusPosRuw = s.Meting.FocusPosRuw % 10 + 1; },
     Shown::MainAxis},
    {"the offset", [](KorvaneState& s) { s.Meting.BFOffset += 4000; }, Shown::OffsetBox},
};

class FocusScaleRedraw : public ::testing::TestWithParam<ChangeCase> {};

// Each case checks all three places: only the place named by shown may change, and the other two
// must stay as they were.
TEST_P(FocusScaleRedraw, FollowsAReplyOnlyWhereWhatIsShownChanged) {
    Bench bench;
    const qint64 fine = bench.pictureKey("PaintBox2");
    const qint64 main = bench.pictureKey("PaintBox3");
    const QString offset = bench.offsetBox()->toPlainText();

    GetParam().change(bench.state());
    bench.reply();

    const Shown shown = GetParam().shown;
    EXPECT_EQ(bench.pictureKey("PaintBox2") != fine, shown == Shown::FineScale) << GetParam().what;
    EXPECT_EQ(bench.pictureKey("PaintBox3") != main, shown == Shown::MainAxis) << GetParam().what;
    // The counter catches a rewrite even when it leaves identical text, which the text comparison
    // below would miss.
    EXPECT_EQ(bench.offset_box_changes > 0, shown == Shown::OffsetBox) << GetParam().what;
    EXPECT_EQ(bench.offsetBox()->toPlainText() != offset, shown == Shown::OffsetBox)
        << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(Changes, FocusScaleRedraw, ::testing::ValuesIn(ChangeCases));

TEST(FocusScaleRedraw, RepliesThatChangeNothingShownRepaintNothing) {
    Bench bench;
    const qint64 fine = bench.pictureKey("PaintBox2");
    const qint64 main = bench.pictureKey("PaintBox3");
    for (int i = 0; i < 5; ++i) {
        bench.reply();
    }
    // The five replies here plus the three settling replies of Bench make eight.
    EXPECT_EQ(bench.form.repliesReceived(), 8);
    EXPECT_EQ(bench.pictureKey("PaintBox2"), fine);
    EXPECT_EQ(bench.pictureKey("PaintBox3"), main);
    EXPECT_EQ(bench.offset_box_changes, 0);
}

} // namespace
} // namespace korvane
