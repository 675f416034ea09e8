/*
 * Checks ParseCommandLine: the options it sets, repeated ports kept in order, and the exit code
 * and text for help, unknown options and stray words.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

TEST(CommandLine, SimulateAndRepeatedPorts) {
    const CommandLine options =
        ParseCommandLine({"korvane", "--port", "/dev/ttyUSB0", "--simulate", "--port=/dev/ttyACM3",
                          "--records-server", "host=records dbname=korvane user=bench1"});
    EXPECT_TRUE(options.simulate);
    // Both "--port VALUE" and "--port=VALUE" are accepted, each adding a port in order of
    // appearance.
    EXPECT_EQ(options.ports, (std::vector<std::string>{"/dev/ttyUSB0", "/dev/ttyACM3"}));
    EXPECT_EQ(options.records_server, "host=records dbname=korvane user=bench1");
    EXPECT_EQ(ParseCommandLine({"korvane"}).records_server, "") << "the station's file only";
    EXPECT_TRUE(options.print_and_exit.empty());
}

TEST(CommandLine, HelpListsTheOptionsAndUnknownOptionsAreRefused) {
    const CommandLine help = ParseCommandLine({"korvane", "--help"});
    EXPECT_EQ(help.exit_code, 0);
    for (const char* option :
         {"--simulate", "--port <DEVICE>", "--records-server <CONNECTION>", "--version"}) {
        EXPECT_NE(help.print_and_exit.find(option), std::string::npos) << option;
    }
    const CommandLine wrong = ParseCommandLine({"korvane", "--simulat"});
    // Exit code 2 marks a refused command line, against 0 for help.
    EXPECT_EQ(wrong.exit_code, 2);
    EXPECT_NE(wrong.print_and_exit.find("simulat"), std::string::npos);
    EXPECT_FALSE(ParseCommandLine({"korvane"}).simulate);
    // A word without dashes is most likely a mistyped option: refused, not ignored.
    const CommandLine stray = ParseCommandLine({"korvane", "--simulate", "ttyUSB0"});
    EXPECT_EQ(stray.exit_code, 2);
    // rfind from position 0 checks that the message begins with this line.
    EXPECT_EQ(stray.print_and_exit.rfind("Unexpected argument: ttyUSB0\n", 0), 0u);
}

} // namespace
} // namespace korvane
