#include "app/scale_check_view.h"
#include "app/through_focus_view.h"
#include "tests/app/window_under_test.h"
#include "tests/wait_for.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include <gtest/gtest.h>

#include <string>

namespace korvane {
namespace {

// Bank 1 has two metre marks with positions and one without; bank 2 has none.
const char* const MarkTable = "268855\r\n"
                              "0 0 239785 1.20\r\n"
                              "0 0 250539 3.00\r\n"
                              "0 0 0 5.00\r\n"
                              "1 0 1 FEET\r\n";

// The window homed with a controller that answers and a camera, the check's view opened from
// the preset screen.
struct ScaleCheckBench : WindowUnderTest {
    explicit ScaleCheckBench(const char* table_text = MarkTable) {
        station.write("Korvane-loc.ini", table_text);
        startHomed();
        state().IOWaarden.ActuatorPresent = true;
        state().Meting.FocalLenght = 50.0;
        state().LensSerialNumber = 47;
        state().ErrorArray[CameraErrorSlot] = 0;
        click("ScaleCheckButton");
        dialogs.shown.clear();
    }
    void click(const char* name) {
        form.findChild<QPushButton*>(QString::fromLatin1(name))->click();
    }
    QTableWidget* table() { return form.findChild<QTableWidget*>("ScaleCheckTable"); }
    std::string cell(int row, int column) {
        return table()->item(row, column)->text().toStdString();
    }
    bool enabled(const char* name) {
        return form.findChild<QPushButton*>(QString::fromLatin1(name))->isEnabled();
    }
};

TEST(ScaleCheck, AsksForTheRingOnTheFirstMarkAndEndsWhenTheTechnicianDeclines) {
    ScaleCheckBench bench;
    EXPECT_TRUE(bench.form.scaleCheck().scaleCheckShown());
    bench.dialogs.answers = {MessageAnswer::Cancel};
    bench.click("ScaleCheckStart");

    ASSERT_EQ(bench.dialogs.shown.size(), 1U);
    EXPECT_EQ(bench.dialogs.shown[0].kind, MessageKind::ConfirmOkCancel);
    EXPECT_NE(bench.dialogs.shown[0].text.find("1.20"), std::string::npos);
    EXPECT_FALSE(bench.form.scaleCheck().scaleCheckRunning());
    EXPECT_FALSE(bench.form.throughFocus().autoFocusRunning());
    ASSERT_EQ(bench.table()->rowCount(), 2) << "the mark without a position is left out";
    EXPECT_EQ(bench.cell(1, 0), "3.00");
    EXPECT_EQ(bench.cell(0, 4), "not measured");
    EXPECT_TRUE(bench.enabled("ScaleCheckStart"));
    EXPECT_FALSE(bench.enabled("ScaleCheckStop"));
}

// Once the ring is set, auto focus runs around the mark's position; the check's stop ends it
// and the check, the mark left unmeasured.
TEST(ScaleCheck, RunsAutoFocusAroundTheMarkUntilStopped) {
    ScaleCheckBench bench;
    bench.click("ScaleCheckStart");
    ASSERT_TRUE(bench.form.scaleCheck().scaleCheckRunning());
    ASSERT_TRUE(bench.form.throughFocus().autoFocusRunning());
    EXPECT_TRUE(bench.enabled("ScaleCheckStop"));
    EXPECT_FALSE(bench.enabled("ScaleCheckStart"));

    bench.click("ScaleCheckStop");
    EXPECT_FALSE(bench.form.throughFocus().autoFocusRunning());
    ASSERT_TRUE(waitFor([&] { return bench.enabled("ScaleCheckStart"); }));
    EXPECT_FALSE(bench.form.scaleCheck().scaleCheckRunning());
    EXPECT_EQ(bench.dialogs.shown.size(), 1U) << "no second mark asked for after the stop";
    EXPECT_EQ(bench.cell(0, 4), "not measured");
    EXPECT_EQ(bench.state().ScaleCheck.rows.size(), 2U);
}

// A mark auto focus could not focus is told, and the next mark asked for only once that
// message has been read: boxes run their own event loop, and a question must not open over it.
TEST(ScaleCheck, AFailedMarkIsToldBeforeTheNextMarkIsAskedFor) {
    ScaleCheckBench bench;
    // Each box stays open a tenth of a second while its reader reads, and runs what was posted,
    // as a box's own event loop does.
    bench.dialogs.while_message = [] {
        QCoreApplication::sendPostedEvents();
        QEventLoop box;
        QTimer::singleShot(100, &box, &QEventLoop::quit);
        box.exec();
    };
    bench.click("ScaleCheckStart");
    ASSERT_TRUE(bench.form.throughFocus().autoFocusRunning());
    bench.serial.loseLink();
    ASSERT_TRUE(waitFor([&] { return bench.dialogs.shown.size() >= 3; }));

    const auto& shown = bench.dialogs.shown;
    EXPECT_EQ(shown[0].kind, MessageKind::ConfirmOkCancel);
    EXPECT_EQ(shown[1].kind, MessageKind::Error);
    EXPECT_NE(shown[1].text.find("actuator is gone"), std::string::npos) << shown[1].text;
    EXPECT_EQ(shown[2].kind, MessageKind::ConfirmOkCancel);
    EXPECT_NE(shown[2].text.find("3.00"), std::string::npos) << shown[2].text;
    EXPECT_EQ(bench.dialogs.most_messages_open, 1) << "a box opened over another";
    EXPECT_EQ(bench.cell(0, 4), "not measured");
}

// Without a serial number the check would be lost to the lens's history: the technician is
// asked first, and Cancel starts nothing.
TEST(ScaleCheck, ALensWithoutSerialIsAskedAboutBeforeTheCheck) {
    for (const MessageAnswer answer : {MessageAnswer::Cancel, MessageAnswer::Ok}) {
        ScaleCheckBench bench;
        bench.state().LensSerialNumber.reset();
        bench.dialogs.answers = {answer, MessageAnswer::Cancel};
        bench.click("ScaleCheckStart");
        ASSERT_FALSE(bench.dialogs.shown.empty());
        EXPECT_NE(bench.dialogs.shown[0].text.find("no serial number"), std::string::npos);
        EXPECT_EQ(bench.dialogs.shown.size(), answer == MessageAnswer::Ok ? 2U : 1U)
            << "the ring question follows OK only";
        EXPECT_EQ(bench.state().ScaleCheck.rows.empty(), answer != MessageAnswer::Ok);
    }
}

TEST(ScaleCheck, TheOpenTableFollowsALanguageSwitch) {
    ScaleCheckBench bench;
    bench.form.information().Chinese1Click();
    EXPECT_EQ(bench.table()->horizontalHeaderItem(0)->text().toStdString(), "刻度");
    EXPECT_EQ(bench.form.findChild<QPushButton*>("ScaleCheckStart")->text().toStdString(), "开始");
    bench.form.information().English1Click();
    EXPECT_EQ(bench.table()->horizontalHeaderItem(0)->text().toStdString(), "Mark");
}

// With the collimator lens a mark stands for its engraved distance, through the collimator
// presets and the infinity reference, not for the bench's own distance of about a metre.
TEST(ScaleCheck, CollimatorMarksStandForTheirEngravedDistances) {
    ScaleCheckBench bench("300000\r\n"
                          "0 0 239785 1.20\r\n"
                          "1 1 292500 2.00\r\n"
                          "1 1 298500 10.00\r\n"
                          "1 0 1 FEET\r\n");
    bench.state().SetupSettings.MemBank = 1;
    bench.state().IOWaarden.CollimatorLens = true;
    bench.dialogs.answers = {MessageAnswer::Cancel};
    bench.click("ScaleCheckStart");
    const auto& rows = bench.state().ScaleCheck.rows;
    ASSERT_EQ(rows.size(), 2U);
    EXPECT_NEAR(rows[0].mark_mm, 2000.0, 1e-6);
    EXPECT_NEAR(rows[1].mark_mm, 10000.0, 1e-6);
}

TEST(ScaleCheck, ABankWithoutMarksIsRefusedWithAMessage) {
    ScaleCheckBench bench;
    bench.state().SetupSettings.MemBank = 1;
    bench.click("ScaleCheckStart");
    ASSERT_EQ(bench.dialogs.shown.size(), 1U);
    EXPECT_EQ(bench.dialogs.shown[0].kind, MessageKind::Error);
    EXPECT_NE(bench.dialogs.shown[0].text.find("no preset"), std::string::npos);
    EXPECT_FALSE(bench.form.scaleCheck().scaleCheckRunning());
}

} // namespace
} // namespace korvane
