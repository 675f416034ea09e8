#include "actuator/carriage_place.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvane {
namespace {

struct PlaceCase {
    const char* name;
    int play_counts;
    std::vector<int> motor_counts; // reported positions, in order
    int equivalent_counts;
};

class CarriagePlaceTable : public ::testing::TestWithParam<PlaceCase> {};

// Moving up the carriage trails the motor by the play; moving down it stands level with it; a
// move shorter than the play after a reversal leaves it where it stood.
TEST_P(CarriagePlaceTable, NamesWhereAMoveUpWouldPutTheCarriage) {
    const PlaceCase& c = GetParam();
    CarriagePlace place;
    place.setPlayCounts(c.play_counts);
    EXPECT_FALSE(place.approachedUpEquivalent().has_value());
    for (const int motor : c.motor_counts) {
        place.motorAt(motor);
    }
    EXPECT_EQ(place.approachedUpEquivalent(), c.equivalent_counts);
}

INSTANTIATE_TEST_SUITE_P(
    Moves, CarriagePlaceTable,
    ::testing::Values(PlaceCase{"FirstTakenAsReachedUp", 300, {1000}, 1000},
                      PlaceCase{"Up", 300, {1000, 2000}, 2000},
                      PlaceCase{"DownByMoreThanThePlay", 300, {1000, 2000, 1500}, 1800},
                      PlaceCase{"DownByLessThanThePlay", 300, {1000, 2000, 1900}, 2000},
                      PlaceCase{"DownInStepsThenUpALittle", 300, {2000, 1800, 1500, 1600}, 1800},
                      PlaceCase{"DownThenUpByMoreThanThePlay", 300, {2000, 1500, 1900}, 1900},
                      PlaceCase{"WithoutPlayTheMotor", 0, {2000, 1500, 1600}, 1600}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CarriagePlace, ForgetsTheCarriageOnAReset) {
    CarriagePlace place;
    place.setPlayCounts(300);
    place.motorAt(2000);
    place.motorAt(1500);
    place.reset();
    EXPECT_FALSE(place.approachedUpEquivalent().has_value());
    place.motorAt(1500);
    EXPECT_EQ(place.approachedUpEquivalent(), 1500);
}

} // namespace
} // namespace korvane
