/*
 * Checks how the user name is chosen. With UserNameOf, USER or USERNAME is used when set, and
 * otherwise the account name; AccountUserName is compared with what id -un prints.
 */
#include "platform/qt_shell.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace korvane {
namespace {

// The environment the program was started with, and the account it runs as.
struct UserNameCase {
    const char* name;
    std::map<std::string, std::string> environment;
    const char* account;
    const char* user_name;
};

void PrintTo(const UserNameCase& c, std::ostream* out) {
    *out << c.name;
}

class UserName : public ::testing::TestWithParam<UserNameCase> {};

TEST_P(UserName, ComesFromTheEnvironmentElseFromTheAccount) {
    const UserNameCase& c = GetParam();
    // Unset variables read as an empty string, the same as variables set to empty, which the last
    // case relies on.
    const auto variable = [&c](const char* name) {
        const auto found = c.environment.find(name);
        return found == c.environment.end() ? std::string() : found->second;
    };
    EXPECT_EQ(UserNameOf(variable, [&c] { return std::string(c.account); }), c.user_name);
}

// The generator names each test after its case, so every case name must be made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, UserName,
    ::testing::Values(UserNameCase{"LoggedOnUser", {{"USER", "technician"}}, "root", "technician"},
                      UserNameCase{"WindowsUser", {{"USERNAME", "Werkplaats"}}, "", "Werkplaats"},
                      UserNameCase{"ServiceStartedAsRoot", {}, "root", "root"},
                      UserNameCase{"EmptyVariablesCountAsUnset",
                                   {{"USER", ""}, {"USERNAME", ""}},
                                   "service",
                                   "service"}),
    [](const ::testing::TestParamInfo<UserNameCase>& info) { return info.param.name; });

TEST(AccountUserName, IsTheNameTheSystemGivesTheAccount) {
    QProcess id;
    id.start(QStringLiteral("id"), {QStringLiteral("-un")});
    // Waits ten seconds at most; trimming drops the line end that id prints, and the non-empty
    // check keeps an empty answer from matching an empty name.
    ASSERT_TRUE(id.waitForFinished(10000));
    const std::string expected =
        QString::fromLocal8Bit(id.readAllStandardOutput()).trimmed().toStdString();
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(AccountUserName(), expected);
}

} // namespace
} // namespace korvane
