/*
 * Checks the reader of the camera optics text, which turns "key=value" lines into a pixel pitch in
 * micrometres and a magnification, each left at 0.0 when not given. A parameterised suite feeds
 * texts straight to ReadCameraOpticsText. For damaged texts it requires the thrown
 * StationFileError to name the path and the offending line. One fixture test goes through the
 * station folder to show that a missing file gives zeros and that a written file is read.
 */
#include "storage/camera_optics_file.h"

#include "storage/station_file_error.h"
#include "tests/storage/station_folder.h"

#include <gtest/gtest.h>

#include <string>

namespace korvane {
namespace {

struct OpticsTextCase {
    const char* name;
    std::string text;
    double pixel_pitch_um;
    double magnification;
    // Any nonzero value is the line the error message must name, and the expected figures are then
    // unused.
    int damaged_line = 0; // 0: read
};

class CameraOpticsText : public ::testing::TestWithParam<OpticsTextCase> {};

TEST_P(CameraOpticsText, ReadsTheFiguresOrNamesTheFileAndLine) {
    const OpticsTextCase& c = GetParam();
    if (c.damaged_line == 0) {
        const CameraOptics optics = ReadCameraOpticsText("Korvane-optics.ini", c.text);
        EXPECT_DOUBLE_EQ(optics.pixel_pitch_um, c.pixel_pitch_um);
        EXPECT_DOUBLE_EQ(optics.magnification, c.magnification);
        return;
    }
    try {
        // This path differs from the one used above, so the test can find it quoted in the
        // message.
        ReadCameraOpticsText("/station/Korvane-optics.ini", c.text);
        FAIL() << "accepted";
    } catch (const StationFileError& error) {
        const std::string where =
            "/station/Korvane-optics.ini, line " + std::to_string(c.damaged_line) + ":";
        EXPECT_NE(std::string(error.what()).find(where), std::string::npos) << error.what();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, CameraOpticsText,
    ::testing::Values(OpticsTextCase{"Both", "PixelPitchUm=3.45\r\nMagnification=2\r\n", 3.45, 2.0},
                      OpticsTextCase{"EitherOrderAndBlanks",
                                     "\r\n Magnification = 0.5 \nPixelPitchUm=5.5", 5.5, 0.5},
                      OpticsTextCase{"PitchOnly", "PixelPitchUm=2.2\r\n", 2.2, 0.0},
                      OpticsTextCase{"EmptyValueIsNotGiven",
                                     "PixelPitchUm=\r\nMagnification=1.5\r\n", 0.0, 1.5},
                      OpticsTextCase{"EmptyFile", "", 0.0, 0.0},
                      OpticsTextCase{"UnknownKey", "PixelPitchUm=3\r\nPitch=3\r\n", 0, 0, 2},
                      OpticsTextCase{"NoEquals", "\r\nMagnification 2\r\n", 0, 0, 2},
                      OpticsTextCase{"Comma", "PixelPitchUm=3,45\r\n", 0, 0, 1},
                      OpticsTextCase{"Zero", "Magnification=0\r\n", 0, 0, 1},
                      OpticsTextCase{"Negative", "PixelPitchUm=-3.45\r\n", 0, 0, 1},
                      OpticsTextCase{"Huge", "PixelPitchUm=3450\r\n", 0, 0, 1},
                      OpticsTextCase{"NotANumber", "Magnification=nan\r\n", 0, 0, 1}),
    [](const auto& info) { return std::string(info.param.name); });

using CameraOpticsFile = StationFolder;

TEST_F(CameraOpticsFile, IsNotGivenWithoutTheFileAndReadFromIt) {
    // Without the file in the station folder both figures are 0.0 rather than an error.
    const CameraOptics none = ReadCameraOpticsFile(state_.Dir);
    EXPECT_EQ(none.pixel_pitch_um, 0.0);
    EXPECT_EQ(none.magnification, 0.0);
    writeFile(CameraOpticsFileName, "PixelPitchUm=4.8\r\nMagnification=1.25\r\n");
    const CameraOptics read = ReadCameraOpticsFile(state_.Dir);
    EXPECT_DOUBLE_EQ(read.pixel_pitch_um, 4.8);
    EXPECT_DOUBLE_EQ(read.magnification, 1.25);
}

} // namespace
} // namespace korvane
