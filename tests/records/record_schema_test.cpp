/*
 * Tests schema migrations on a scratch database inside a fresh records folder. FindSchema reports
 * the version a database has reached, and ApplyMigrations applies the steps above a given version,
 * returning an empty string on success or an error text. The tests check that steps run in order
 * and once each, that a failing step leaves none of its statements and stops the run, that the
 * records' own migrations build their tables, and that upgrading to the version that keeps failed
 * runs preserves every row and its cascading deletes.
 */
#include "records/record_schema.h"

#include "tests/records/records_folder.h"
#include "tests/records/scratch_database.h"

namespace korvane {
namespace {

// Each step needs the one before it: applied out of order, a step fails.
std::vector<Migration> threeSteps() {
    // Step 3 inserts a row, so running it twice would show up as two KV-1 rows.
    return {
        {1, {"CREATE TABLE lens (serial TEXT NOT NULL)"}},
        {2,
         {"ALTER TABLE lens ADD COLUMN focal_length_mm DOUBLE PRECISION",
          "CREATE TABLE mark (serial TEXT NOT NULL)"}},
        {3,
         {"INSERT INTO lens (serial, focal_length_mm) VALUES ('KV-1', 75.0)",
          "ALTER TABLE mark ADD COLUMN distance_mm DOUBLE PRECISION"}},
    };
}

class MigrationsTest : public RecordsFolder {
  protected:
    void SetUp() override {
        RecordsFolder::SetUp();
        // database_ is already open at this point, because it was built over recordsPath() when
        // the fixture was constructed.
        ASSERT_TRUE(database_.opened());
    }

    // The version table's rows, read as text and sorted ascending.
    std::vector<std::string> versions() {
        return database_.column(QStringLiteral("SELECT version FROM %1 ORDER BY version")
                                    .arg(QLatin1String(SchemaVersionTable)));
    }

    // Initialised after the base class, whose folder_ already exists, so recordsPath() names a
    // file inside the temporary folder.
    ScratchDatabase database_{recordsPath()};
};

TEST_F(MigrationsTest, AreAppliedInOrderOnceEach) {
    const std::vector<Migration> steps = threeSteps();
    // An empty database reports version 0, which is then used as the starting point.
    EXPECT_EQ(FindSchema(database_.db(), steps).version, 0);
    EXPECT_EQ(ApplyMigrations(database_.db(), steps, 0), "");
    EXPECT_EQ(versions(), (std::vector<std::string>{"1", "2", "3"}));

    const SchemaFound found = FindSchema(database_.db(), steps);
    EXPECT_EQ(found.version, 3);
    EXPECT_EQ(found.refusal, "");
    // Applying again from the version found runs nothing: the insert would double.
    EXPECT_EQ(ApplyMigrations(database_.db(), steps, found.version), "");
    EXPECT_EQ(database_.column("SELECT serial FROM lens"), std::vector<std::string>{"KV-1"});
}

TEST_F(MigrationsTest, StopAtAFailingStepWithNothingOfIt) {
    std::vector<Migration> steps = threeSteps();
    // Step 2 now ends with a statement that fails on the mark table made earlier in the same step.
    steps[1].statements.push_back("CREATE TABLE mark (serial TEXT)"); // already made above
    const std::string error = ApplyMigrations(database_.db(), steps, 0);
    EXPECT_NE(error.find("schema version 2 failed"), std::string::npos) << error;
    // Step 2 is not recorded and step 3 never ran: only version 1 stays.
    EXPECT_EQ(versions(), std::vector<std::string>{"1"});
    EXPECT_EQ(FindSchema(database_.db(), steps).version, 1);
    // The mark table made by step 2's second statement is gone too, so the step as a whole was
    // undone.
    EXPECT_TRUE(database_.column("SELECT name FROM sqlite_master WHERE name = 'mark'").empty());

    // Mended, the rest is applied from where it stopped.
    EXPECT_EQ(ApplyMigrations(database_.db(), threeSteps(), 1), "");
    EXPECT_EQ(versions(), (std::vector<std::string>{"1", "2", "3"}));
}

TEST_F(MigrationsTest, OfTheRecordsMakeTheirTablesAtTheLastVersion) {
    const std::vector<Migration> records = RecordMigrations();
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(ApplyMigrations(database_.db(), records, 0), "");
    // A database built from nothing ends at the last step's version.
    EXPECT_EQ(FindSchema(database_.db(), records).version, records.back().version);
    const QStringList tables = database_.db().tables();
    for (const char* table : {"checks", "scale_marks", "zoom_points"}) {
        EXPECT_TRUE(tables.contains(table)) << table;
    }
}

// A station's records made before failed runs were kept: the new version keeps every row, its
// children still belong to their checks (deleting one takes its marks along), and a failed run
// can now be stored. Foreign keys are on, as the store has them, so a cascade would show.
TEST_F(MigrationsTest, KeepEveryRowWhenFailedRunsBecomeKept) {
    const std::vector<Migration> records = RecordMigrations();
    ASSERT_GE(records.size(), 3u);
    // Foreign keys are enabled for this connection only, so the deletes below can show the
    // cascades.
    database_.exec(QStringLiteral("PRAGMA foreign_keys = ON"));
    // The first two steps give the version a station had before failed runs were kept.
    const std::vector<Migration> before(records.begin(), records.begin() + 2);
    ASSERT_EQ(ApplyMigrations(database_.db(), before, 0), "");
    // The values follow the column order of checks at that version, with the outcome in the
    // thirteenth place.
    const auto check = [](const char* id, const char* outcome) {
        return QStringLiteral("INSERT INTO checks VALUES ('%1', 'S1', 850, 85.0, '',"
                              " '2026-12-01T10:00:00.000Z', '', '', '1.0', 'long', 'lens out',"
                              " 'scale check', '%2', 1, 1, 1.5, 2.5, -0.5, 0.25)")
            .arg(QLatin1String(id), QLatin1String(outcome));
    };
    database_.exec(check("a", "completed"));
    database_.exec(check("b", "cancelled"));
    database_.exec(
        QStringLiteral("INSERT INTO scale_marks VALUES"
                       " ('a', 0, '3', 3000.0, 2990.0, -10.0, -0.5, 'within', 1.0, 20.0),"
                       " ('b', 0, '5', 5000.0, NULL, NULL, NULL, 'not measured', 1.0,"
                       " NULL)"));
    database_.exec(QStringLiteral("INSERT INTO zoom_points VALUES ('a', 0, 24.0, 1000, 0.01)"));
    database_.exec(QStringLiteral(
        "INSERT INTO checks_sent_to_server VALUES ('a', '2026-12-01T10:01:00.000Z')"));

    // Only the remaining steps run, starting from version 2.
    ASSERT_EQ(ApplyMigrations(database_.db(), records, 2), "");
    EXPECT_EQ(FindSchema(database_.db(), records).version, records.back().version);
    // Both existing checks keep their outcome and h_v_distance_mm, which shows as -0.5 in each.
    EXPECT_EQ(database_.column(QStringLiteral(
                  "SELECT record_id || outcome || h_v_distance_mm FROM checks ORDER BY 1")),
              (std::vector<std::string>{"acompleted-0.5", "bcancelled-0.5"}));
    EXPECT_EQ(database_.column(QStringLiteral(
                  "SELECT record_id || mark || verdict FROM scale_marks ORDER BY 1")),
              (std::vector<std::string>{"a3within", "b5not measured"}));
    EXPECT_EQ(database_.column(QStringLiteral("SELECT record_id FROM zoom_points")),
              std::vector<std::string>{"a"});
    EXPECT_EQ(database_.column(QStringLiteral("SELECT record_id FROM checks_sent_to_server")),
              std::vector<std::string>{"a"});
    EXPECT_TRUE(database_.db().tables().contains(QStringLiteral("checks")));
    // After the upgrade, no table named checks_v3 is left behind.
    EXPECT_FALSE(database_.db().tables().contains(QStringLiteral("checks_v3")));

    // A failed outcome is accepted now; deleting check a must take its marks, its zoom point and
    // its sent row with it.
    database_.exec(check("c", "failed"));
    database_.exec(QStringLiteral("DELETE FROM checks WHERE record_id = 'a'"));
    EXPECT_EQ(database_.column(QStringLiteral("SELECT record_id FROM scale_marks")),
              std::vector<std::string>{"b"});
    EXPECT_TRUE(database_.column(QStringLiteral("SELECT record_id FROM zoom_points")).empty());
    EXPECT_TRUE(
        database_.column(QStringLiteral("SELECT record_id FROM checks_sent_to_server")).empty());
    QSqlQuery refused(database_.db());
    // An outcome outside the allowed ones is still refused.
    EXPECT_FALSE(refused.exec(check("d", "lost")));
}

} // namespace
} // namespace korvane
