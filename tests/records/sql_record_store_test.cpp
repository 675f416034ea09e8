/*
 * Tests SqlRecordStore on both back ends through the RecordsPlace fixtures, whose location() names
 * a fresh place for each test. The helpers build checks with known contents: fullCheck and its
 * variants for round trips, and checkAt for checks that time orders by a count of minutes. Each
 * test writes through add or deliver and reads back through checksOf, checksOfSerial,
 * lastCheckBefore or the unsent queue. It compares what comes back with what was written, apart
 * from an id the store assigns. Several tests close the store and open it again, so the results
 * come from storage and not from the object.
 */
#include "records/sql_record_store.h"

#include "tests/records/records_folder.h"
#include "tests/records/records_place.h"
#include "tests/records/sample_records.h"

#include <QTimeZone>

#include <latch>
#include <limits>
#include <string>
#include <thread>
#include <vector>

namespace korvane {
namespace {

// The mark at infinity has an infinite focused distance and error, so the round trip needs a
// non-finite double to come back equal.
constexpr double Infinity = std::numeric_limits<double>::infinity();

// Every field set, each to a value no other field has; texts beyond ASCII; a time given with
// an offset from UTC and milliseconds.
CheckRecord fullCheck() {
    CheckRecord check;
    check.lens = {"ÄB-7731/x", 85.3};
    check.make_model = "Prime 85 T1.9 – Ø 95, 镜头";
    // A fixed offset of 7200 seconds east of UTC. QDateTime equality compares instants, so the
    // read-back time may be in UTC and still equal this one, as long as the store keeps the
    // instant and the milliseconds.
    check.checked_at = QDateTime(QDate(2026, 3, 5), QTime(14, 7, 9, 321), QTimeZone(7200));
    check.station_name = "Bench north";
    check.operator_name = "J. Smit";
    check.program_version = "1.0.6";
    check.mount_state = "long";
    check.collimator_state = "lens in";
    check.kind = CheckKind::ScaleCheck;
    check.outcome = CheckOutcome::Completed;
    // Marks 1 and 4 leave different optional values empty while marks 2 and 3 fill them all. A
    // back end that turns an empty value into zero, or shifts a value into the wrong column, fails
    // the comparison.
    check.scale_marks = {
        {"∞", 1e12, Infinity, Infinity, 0.8125, "within", 0.5, std::nullopt},
        {"3'4\"", 1016.0, 1019.25, 3.25, 0.4375, "within", 0.5, 7.5},
        {"1.20", 1200.0, 1188.5, -11.5, -1.0625, "outside", 0.75, 9.25},
        {"0.90", 900.0, std::nullopt, std::nullopt, std::nullopt, "not measured", 0.5, 4.125},
    };
    // The counts include a negative one and the last values differ in sign, so a store that drops
    // signs or rounds small fractions fails.
    check.zoom_points = {{24.5, 268'855, 0.0125}, {35.0, -1'250, -0.03}, {70.25, 536'500, 0.5}};
    check.best_focus_h_counts = 268'412.75;
    check.best_focus_v_counts = 268'190.5;
    check.h_v_distance_mm = -0.333;
    check.back_focus_offset_at_infinity_mm = 0.0475;
    return check;
}

CheckRecord ofKind(CheckKind kind) {
    CheckRecord check = fullCheck();
    check.kind = kind;
    return check;
}

CheckRecord cancelledHalfWay() {
    CheckRecord check = fullCheck();
    check.outcome = CheckOutcome::Cancelled;
    // resize(2) keeps the first two marks, and the second is then replaced by one with nothing
    // measured. Together with the empty zoom points and the reset results, this gives a check cut
    // off midway.
    check.scale_marks.resize(2);
    check.scale_marks[1] = {"3'4\"",      1016.0,         std::nullopt, std::nullopt,
                            std::nullopt, "not measured", 0.5,          std::nullopt};
    check.zoom_points.clear();
    check.best_focus_v_counts.reset();
    check.h_v_distance_mm.reset();
    return check;
}

// Only what every check has: no results at all, empty texts.
CheckRecord bareCheck() {
    CheckRecord check;
    check.lens = {"1", 12.0};
    // The last millisecond of a day in UTC: a store that rounded milliseconds up would roll the
    // time into the next day and fail the comparison.
    check.checked_at = QDateTime(QDate(2025, 12, 31), QTime(23, 59, 59, 999), Qt::UTC);
    check.kind = CheckKind::Report;
    return check;
}

// An auto-focus run that found no peak: kept, with nothing measured.
CheckRecord failedAutoFocus() {
    CheckRecord check = bareCheck();
    check.kind = CheckKind::AutoFocus;
    check.outcome = CheckOutcome::Failed;
    return check;
}

CheckRecord withOwnId() {
    CheckRecord check = fullCheck();
    check.record_id = "from-bench-south-0001";
    return check;
}

// make is a plain function pointer, so the lambdas given in the instantiation must capture
// nothing, which lets them convert to it.
struct RoundTripCase {
    const char* name;
    CheckRecord (*make)();
};

// A failing case is named, not shown as bytes.
void PrintTo(const RoundTripCase& c, std::ostream* out) {
    *out << c.name;
}

using RecordRoundTrip = RecordsPlaceCaseTest<RoundTripCase>;

TEST_P(RecordRoundTrip, GivesBackEveryFieldAfterTheStoreIsOpenedAgain) {
    const CheckRecord written = testCase().make();
    std::string id;
    {
        // The store lives in its own block, so it is destroyed before the second one opens, and
        // the read that follows comes from storage.
        SqlRecordStore store(location());
        ASSERT_TRUE(store.available()) << store.unavailableReason();
        const RecordWrite write = store.add(written);
        ASSERT_TRUE(write.stored()) << write.error;
        id = write.record_id;
    }
    EXPECT_FALSE(id.empty());
    // A check that brings its own id must keep it; otherwise the store picks one, and only a
    // non-empty id is required.
    if (!written.record_id.empty()) {
        EXPECT_EQ(id, written.record_id);
    }

    SqlRecordStore store(location());
    ASSERT_TRUE(store.available()) << store.unavailableReason();
    const RecordsRead read = store.checksOf(written.lens);
    ASSERT_EQ(read.error, "");
    ASSERT_EQ(read.checks.size(), 1u);
    CheckRecord expected = written;
    expected.record_id = id;
    EXPECT_EQ(read.checks[0], expected);
    // Whatever offset the check was written with, it is read back as UTC; the equality above holds
    // because QDateTime compares instants.
    EXPECT_EQ(read.checks[0].checked_at.timeSpec(), Qt::UTC);
}

// Every case runs on each back end; BackEndCaseTestName joins the back end and the case name into
// the test's name.
INSTANTIATE_TEST_SUITE_P(
    Cases, RecordRoundTrip,
    ::testing::Combine(
        BothBackEnds(),
        ::testing::Values(
            RoundTripCase{"FullScaleCheck", fullCheck},
            RoundTripCase{"ZoomTrack", [] { return ofKind(CheckKind::ZoomTrack); }},
            RoundTripCase{"AutoFocus", [] { return ofKind(CheckKind::AutoFocus); }},
            RoundTripCase{"FailedAutoFocus", failedAutoFocus},
            RoundTripCase{"ThroughFocus", [] { return ofKind(CheckKind::ThroughFocus); }},
            RoundTripCase{"BackFocusOffset", [] { return ofKind(CheckKind::BackFocusOffset); }},
            RoundTripCase{"Report", [] { return ofKind(CheckKind::Report); }},
            RoundTripCase{"CancelledHalfWay", cancelledHalfWay}, RoundTripCase{"Bare", bareCheck},
            RoundTripCase{"WithItsOwnId", withOwnId})),
    BackEndCaseTestName<RoundTripCase>);

using SqlRecordStoreTest = RecordsPlaceTest;

// The time is a fixed UTC start plus the given minutes, so minutes alone set the order of the
// checks. For example, 30 gives half an hour after the start and sorts after 10 and 20.
CheckRecord checkAt(const LensKey& lens, int minutes, CheckKind kind = CheckKind::ScaleCheck,
                    CheckOutcome outcome = CheckOutcome::Completed) {
    CheckRecord check = SampleCheck(minutes);
    check.lens = lens;
    check.checked_at = QDateTime(QDate(2026, 6, 1), QTime(9, 0), Qt::UTC).addSecs(60LL * minutes);
    check.kind = kind;
    check.outcome = outcome;
    return check;
}

// On a refusal this records a non-fatal failure and still returns the id, which is then empty, so
// the test goes on.
std::string addOrFail(RecordStore& store, const CheckRecord& check) {
    const RecordWrite write = store.add(check);
    EXPECT_TRUE(write.stored()) << write.error;
    return write.record_id;
}

TEST_P(SqlRecordStoreTest, GivesALensItsOwnChecksNewestFirst) {
    SqlRecordStore store(location());
    ASSERT_TRUE(store.available()) << store.unavailableReason();
    const LensKey lens{"KV-0042", 75.0};
    // Added out of time order, with checks of a lens of another focal length and of another
    // serial number between them.
    const std::string at_30 = addOrFail(store, checkAt(lens, 30));
    const std::string at_40_of_50_mm = addOrFail(store, checkAt({"KV-0042", 50.0}, 40));
    const std::string at_10 = addOrFail(store, checkAt(lens, 10));
    addOrFail(store, checkAt({"KV-0043", 75.0}, 50));
    const std::string at_90 = addOrFail(store, checkAt(lens, 90));
    const std::string at_20 = addOrFail(store, checkAt(lens, 20, CheckKind::ZoomTrack));

    // The zoom-track check at 20 is among them, so checksOf does not filter by kind. The 50 mm
    // check and the other serial are left out.
    const std::vector<std::string> newest_first{at_90, at_30, at_20, at_10};
    EXPECT_EQ(idsOf(store.checksOf(lens)), newest_first);
    // The lens memory's key: the focal length in tenths of a millimetre.
    EXPECT_EQ(idsOf(store.checksOf({"KV-0042", 75.04})), newest_first);
    // With a key kept in tenths, 75.04 gives 750 tenths like 75.0, but 75.06 gives 751 and finds
    // nothing. A serial that is only a prefix also matches nothing.
    EXPECT_TRUE(idsOf(store.checksOf({"KV-0042", 75.06})).empty());
    EXPECT_TRUE(idsOf(store.checksOf({"KV-004", 75.0})).empty());
    // By the serial alone: the lens at every focal length, and no other serial.
    EXPECT_EQ(idsOf(store.checksOfSerial("KV-0042")),
              (std::vector<std::string>{at_90, at_40_of_50_mm, at_30, at_20, at_10}));
    // Serial matching is exact: a prefix of an existing serial finds no checks.
    EXPECT_TRUE(idsOf(store.checksOfSerial("KV-004")).empty());
}

struct EarlierCase {
    const char* name;
    int before_minutes;
    CheckKind kind;
    // A minute count of the expected check, or -1 when none is expected.
    int expected_minutes; // -1: none
};

// A failing case is named, not shown as bytes.
void PrintTo(const EarlierCase& c, std::ostream* out) {
    *out << c.name;
}

using LastCheckBefore = RecordsPlaceCaseTest<EarlierCase>;

TEST_P(LastCheckBefore, IsTheNewestCompletedCheckOfTheKindBeforeThatTime) {
    const EarlierCase& c = testCase();
    SqlRecordStore store(location());
    ASSERT_TRUE(store.available()) << store.unavailableReason();
    const LensKey lens = SampleLens();
    // Seeded: completed scale checks at 10 and 50, a cancelled one at 30, a zoom track at 40, and
    // another lens at 45. Each case picks from these.
    addOrFail(store, checkAt(lens, 10));
    addOrFail(store, checkAt(lens, 30, CheckKind::ScaleCheck, CheckOutcome::Cancelled));
    addOrFail(store, checkAt(lens, 40, CheckKind::ZoomTrack));
    addOrFail(store, checkAt({"other", 75.0}, 45));
    addOrFail(store, checkAt(lens, 50));

    // The bound is built with checkAt, so it is on the same clock as the seeded checks.
    const RecordRead read =
        store.lastCheckBefore(lens, c.kind, checkAt(lens, c.before_minutes).checked_at);
    ASSERT_EQ(read.error, "");
    if (c.expected_minutes < 0) {
        EXPECT_FALSE(read.check.has_value());
        return;
    }
    ASSERT_TRUE(read.check.has_value());
    // checkAt is called again with the same minutes and kind, so the expected record equals the
    // seeded one except for the id the store assigned.
    CheckRecord expected = checkAt(lens, c.expected_minutes, c.kind);
    expected.record_id = read.check->record_id;
    EXPECT_EQ(*read.check, expected);
}

// PassesOverCancelledAndOtherKinds traces as follows: before 50, the cancelled check at 30, the
// zoom track at 40 and the other lens at 45 are passed over, leaving 10. StrictlyBefore expects
// nothing, because the check at exactly 10 is not before 10.
INSTANTIATE_TEST_SUITE_P(
    Cases, LastCheckBefore,
    ::testing::Combine(
        BothBackEnds(),
        ::testing::Values(EarlierCase{"AfterTheNewest", 60, CheckKind::ScaleCheck, 50},
                          EarlierCase{"PassesOverCancelledAndOtherKinds", 50, CheckKind::ScaleCheck,
                                      10},
                          EarlierCase{"StrictlyBefore", 10, CheckKind::ScaleCheck, -1},
                          EarlierCase{"OfAnotherKind", 60, CheckKind::ZoomTrack, 40},
                          EarlierCase{"KindNeverChecked", 60, CheckKind::AutoFocus, -1})),
    BackEndCaseTestName<EarlierCase>);

TEST_P(SqlRecordStoreTest, KeepsNothingOfACheckWhoseLastRowIsRefused) {
    SqlRecordStore store(location());
    ASSERT_TRUE(store.available()) << store.unavailableReason();
    CheckRecord check = fullCheck();
    // A zoom point must have a focal length; the third one is refused after the check's row,
    // its marks and two points went in.
    check.zoom_points[2].focal_length_mm = 0.0;
    // The whole check is refused, so whatever went in before the zoom point must be rolled back.
    const RecordWrite refused = store.add(check);
    EXPECT_FALSE(refused.stored());
    // The error names the store's place and counts zoom points from 1, so index 2 is reported as
    // zoom point 3.
    EXPECT_NE(refused.error.find(store.place()), std::string::npos) << refused.error;
    EXPECT_NE(refused.error.find("zoom point 3"), std::string::npos) << refused.error;

    const RecordsRead after_refusal = store.checksOf(check.lens);
    EXPECT_EQ(after_refusal.error, "");
    EXPECT_TRUE(after_refusal.checks.empty());

    // The refusal ended its transaction: the next check goes in whole.
    check.zoom_points[2].focal_length_mm = 70.25;
    // This succeeds only if the refused add left no open transaction and no rows behind.
    const std::string id = addOrFail(store, check);
    EXPECT_EQ(idsOf(store.checksOf(check.lens)), std::vector<std::string>{id});
}

TEST_P(SqlRecordStoreTest, RefusesACheckItHoldsAlreadyAndKeepsTheFirst) {
    SqlRecordStore store(location());
    ASSERT_TRUE(store.available()) << store.unavailableReason();
    const CheckRecord first = withOwnId();
    addOrFail(store, first);
    // The second check has the same id but a different operator and an extra mark, so the
    // comparison below would show if any of it were kept.
    CheckRecord again = withOwnId();
    again.operator_name = "someone else";
    again.scale_marks.push_back(again.scale_marks.front());

    EXPECT_FALSE(store.add(again).stored());
    const RecordsRead read = store.checksOf(first.lens);
    ASSERT_EQ(read.error, "");
    ASSERT_EQ(read.checks.size(), 1u);
    EXPECT_EQ(read.checks[0], first);
}

TEST_P(SqlRecordStoreTest, RefusesACheckWithoutItsTime) {
    SqlRecordStore store(location());
    ASSERT_TRUE(store.available()) << store.unavailableReason();
    CheckRecord check = fullCheck();
    // A default QDateTime is invalid.
    check.checked_at = QDateTime();
    const RecordWrite write = store.add(check);
    EXPECT_FALSE(write.stored());
    EXPECT_NE(write.error.find("without its time"), std::string::npos) << write.error;
    EXPECT_TRUE(idsOf(store.checksOf(check.lens)).empty());
}

// A check sent on from a bench's file to a server: sent again after its acknowledgement was
// lost, it is found there, not refused, and what was there first stays.
TEST_P(SqlRecordStoreTest, TakesACheckDeliveredTwiceOnceAndSaysItWasThere) {
    // deliver, unlike add, treats an id it already holds as a success, and reports it as
    // AlreadyThere instead of refusing it.
    SqlRecordStore store(location());
    ASSERT_TRUE(store.available()) << store.unavailableReason();
    const CheckRecord first = withOwnId();
    const RecordDelivery delivered = store.deliver(first);
    ASSERT_TRUE(delivered.delivered()) << delivered.error;
    EXPECT_EQ(delivered.delivery, Delivery::Added);

    CheckRecord again = withOwnId();
    again.operator_name = "someone else";
    const RecordDelivery second = store.deliver(again);
    ASSERT_TRUE(second.delivered()) << second.error;
    EXPECT_EQ(second.delivery, Delivery::AlreadyThere);
    // The stored check is still the first one, without the second's operator.
    EXPECT_EQ(store.checksOf(first.lens).checks, std::vector<CheckRecord>{first});

    // The transaction of the second delivery ended: the next check goes in.
    CheckRecord other = withOwnId();
    other.record_id = "from-bench-south-0002";
    EXPECT_EQ(store.deliver(other).delivery, Delivery::Added);
    // Both checks carry the same time, so this order comes from how the store orders checks with
    // equal times, not from the times themselves.
    EXPECT_EQ(idsOf(store.checksOf(first.lens)),
              (std::vector<std::string>{"from-bench-south-0002", "from-bench-south-0001"}));

    CheckRecord without_id = fullCheck();
    // deliver needs the check's own id, and fullCheck gives none.
    EXPECT_FALSE(store.deliver(without_id).delivered());
}

TEST_P(SqlRecordStoreTest, QueuesEveryCheckUntilItIsMarkedSentOldestFirst) {
    std::vector<std::string> ids;
    {
        SqlRecordStore store(location());
        ASSERT_TRUE(store.available()) << store.unavailableReason();
        // The checks are added at 30, 10 and 20 minutes, so ids[1] holds the oldest.
        for (int minutes : {30, 10, 20}) {
            ids.push_back(addOrFail(store, checkAt(SampleLens(), minutes)));
        }
        EXPECT_EQ(store.unsentCount().count, 3);
        EXPECT_EQ(store.markSent(ids[1]), "");
        EXPECT_EQ(store.markSent(ids[1]), ""); // marking twice is no error
        // An id the store does not hold gives an error text, unlike marking a known check a second
        // time.
        EXPECT_NE(store.markSent("no-such-check"), "");
    }
    SqlRecordStore store(location());
    ASSERT_TRUE(store.available()) << store.unavailableReason();
    const UnsentCount unsent = store.unsentCount();
    EXPECT_EQ(unsent.error, "");
    // The queue outlives the reopening: ids[1] is gone and two checks remain.
    EXPECT_EQ(unsent.count, 2);
    // Oldest first by check time: ids[2] at 20 comes before ids[0] at 30.
    EXPECT_EQ(idsOf(store.unsentChecks(10)), (std::vector<std::string>{ids[2], ids[0]}));
    EXPECT_EQ(idsOf(store.unsentChecks(1)), std::vector<std::string>{ids[2]});
    const RecordsRead oldest = store.unsentChecks(1);
    ASSERT_EQ(oldest.checks.size(), 1u);
    CheckRecord expected = checkAt(SampleLens(), 20);
    expected.record_id = ids[2];
    EXPECT_EQ(oldest.checks[0], expected);
}

INSTANTIATE_TEST_SUITE_P(BackEnds, SqlRecordStoreTest, BothBackEnds(), BackEndTestName);

// A bench's window and a second program opening a new records file at the same moment: both
// find it theirs, and a check either keeps the other reads. Many rounds, each on a new file,
// for the moment at which both make the tables.
class NewFileOpenedTwice : public RecordsFolder {};

TEST_F(NewFileOpenedTwice, AtOnceByTwoStoresServesBoth) {
    // Each round uses a new file, so both stores race to create the tables and not just to open
    // them.
    for (int round = 0; round < 20; ++round) {
        const std::string place = folder() + "/" + std::to_string(round);
        std::latch start(2);
        std::string reasons[2];
        // The latch releases both threads only when both have arrived. Each thread writes only its
        // own slot of reasons, and the store is destroyed before the thread ends.
        const auto open = [&](int which) {
            start.arrive_and_wait();
            SqlRecordStore store(place);
            reasons[which] = store.unavailableReason();
        };
        std::thread first(open, 0);
        std::thread second(open, 1);
        first.join();
        second.join();
        ASSERT_EQ(reasons[0], "") << "round " << round;
        ASSERT_EQ(reasons[1], "") << "round " << round;
    }
}

} // namespace
} // namespace korvane
