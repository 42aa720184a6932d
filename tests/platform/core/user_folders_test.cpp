// The player's own folders as the XDG base directories name them: the variable when it holds
// an absolute path, else the folder under home, where home is $HOME, else the account's.

#include "platform/core/user_folders.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <optional>
#include <ostream>
#include <string>

#include "platform/store/scoped_env.h"

namespace {

using platform::testing::ScopedEnv;

struct Folder {
    const char* variable;
    // Starts with a slash, so it can be appended to a home folder as it is.
    const char* underHome;
    std::string (*find)();
};

// GoogleTest finds this by argument lookup and prints the variable's name for the parameter;
// without it the struct would be shown as raw bytes.
void PrintTo(const Folder& f, std::ostream* os) {
    *os << f.variable;
}

const Folder kFolders[] = {
    {"XDG_CONFIG_HOME", "/.config", platform::core::userConfigFolder},
    {"XDG_DATA_HOME", "/.local/share", platform::core::userDataFolder},
    {"XDG_CACHE_HOME", "/.cache", platform::core::userCacheFolder},
};

class UserFolder : public ::testing::TestWithParam<Folder> {};

TEST_P(UserFolder, IsTheVariableWhenAbsoluteElseTheFolderUnderHome) {
    const Folder& folder = GetParam();
    // A fixed home makes the expected paths independent of the account that runs the tests.
    ScopedEnv home("HOME", "/home/player");
    const std::string underHome = std::string("/home/player") + folder.underHome;
    struct Case {
        // Keeps an unset variable (nullopt) apart from one set to an empty string; both must fall
        // back to home.
        std::optional<std::string> value;
        std::string expected;
    };
    const Case cases[] = {
        {"/elsewhere/xdg", "/elsewhere/xdg"},
        {"relative/xdg", underHome},  // ignored, as the standard asks
        {"", underHome},
        {std::nullopt, underHome},
    };
    // The variable changes between calls in one process, so the folder has to be worked out anew
    // on each call; a result kept from the first case would fail the second.
    for (const Case& c : cases) {
        ScopedEnv variable(folder.variable, c.value);
        EXPECT_EQ(folder.find(), c.expected)
            << folder.variable << "=" << c.value.value_or("(unset)");
    }
}

TEST_P(UserFolder, WithoutHomeIsUnderTheAccountsHomeFolder) {
    const Folder& folder = GetParam();
    const passwd* account = getpwuid(getuid());
    // A user id without an account entry gives null, as can happen in a container, and pw_dir is
    // read below.
    ASSERT_NE(account, nullptr);
    // Must be out of the way, since an absolute value here would win over any home folder.
    ScopedEnv variable(folder.variable, std::nullopt);
    // An empty HOME has to count as no HOME; otherwise the result would be "/.config" at the root
    // of the file system.
    for (const std::optional<std::string>& home :
         {std::optional<std::string>(), std::optional<std::string>("")}) {
        ScopedEnv homeVariable("HOME", home);
        EXPECT_EQ(folder.find(), std::string(account->pw_dir) + folder.underHome)
            << "HOME " << (home ? "empty" : "unset");
    }
}

INSTANTIATE_TEST_SUITE_P(Each, UserFolder, ::testing::ValuesIn(kFolders),
                         [](const auto& info) { return std::string(info.param.variable); });

}  // namespace
