#include "records/record_schema.h"

#include "tests/records/records_folder.h"
#include "tests/records/scratch_database.h"

namespace korvane {
namespace {

// Each step needs the one before it: applied out of order, a step fails.
std::vector<Migration> threeSteps() {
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
        ASSERT_TRUE(database_.opened());
    }

    std::vector<std::string> versions() {
        return database_.column(QStringLiteral("SELECT version FROM %1 ORDER BY version")
                                    .arg(QLatin1String(SchemaVersionTable)));
    }

    ScratchDatabase database_{recordsPath()};
};

TEST_F(MigrationsTest, AreAppliedInOrderOnceEach) {
    const std::vector<Migration> steps = threeSteps();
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
    steps[1].statements.push_back("CREATE TABLE mark (serial TEXT)"); // already made above
    const std::string error = ApplyMigrations(database_.db(), steps, 0);
    EXPECT_NE(error.find("schema version 2 failed"), std::string::npos) << error;
    EXPECT_EQ(versions(), std::vector<std::string>{"1"});
    EXPECT_EQ(FindSchema(database_.db(), steps).version, 1);
    EXPECT_TRUE(database_.column("SELECT name FROM sqlite_master WHERE name = 'mark'").empty());

    // Mended, the rest is applied from where it stopped.
    EXPECT_EQ(ApplyMigrations(database_.db(), threeSteps(), 1), "");
    EXPECT_EQ(versions(), (std::vector<std::string>{"1", "2", "3"}));
}

TEST_F(MigrationsTest, OfTheRecordsMakeTheirTablesAtTheLastVersion) {
    const std::vector<Migration> records = RecordMigrations();
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(ApplyMigrations(database_.db(), records, 0), "");
    EXPECT_EQ(FindSchema(database_.db(), records).version, records.back().version);
    const QStringList tables = database_.db().tables();
    for (const char* table : {"checks", "scale_marks", "zoom_points"}) {
        EXPECT_TRUE(tables.contains(table)) << table;
    }
}

} // namespace
} // namespace korvane
