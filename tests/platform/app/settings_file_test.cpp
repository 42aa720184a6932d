// Saving the settings file after a change in play: the player's text is edited in place, and
// the file is replaced so that a crash or a read-only folder never costs the old file.

#include "platform/app/settings_file.h"
#include "platform/app/settings.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/app/detail/atomic_file.h"
#include "harness/temp_folder.h"

namespace platform::app {
namespace {

namespace fs = std::filesystem;
using testing_support::TempFolder;
using testing_support::writeFile;
using ::testing::HasSubstr;

// Reads in binary mode so that comparisons are byte for byte. A file that cannot be opened gives
// an empty string, not an error.
std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Temporary files a save left beside the file.
int temporariesBeside(const std::string& path) {
    // For settings.toml this counts settings.toml.123.tmp and also settings.toml.tmp, where one
    // dot serves both tests. With the error code given, a folder that cannot be opened counts as 0
    // instead of throwing.
    int found = 0;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(fs::path(path).parent_path(), ec))
    {
        const std::string name = entry.path().filename().string();
        found += name.starts_with(fs::path(path).filename().string() + ".") && name.ends_with(".tmp");
    }
    return found;
}

// The engine's settings with a game's bindings and one game key, as the program has them.
struct Settings {
    // The table works on these members themselves: reading a file changes them, and a save sees
    // what a test assigned to them. They are declared before the table so that they outlive it,
    // and a test keeps one Settings object in place for as long as its SettingsFile is used.
    core::EngineSettings engine;
    std::string storeHost = "play.google.com";
    core::SettingsTable table;
    Settings() {
        // These are the defaults a file is laid over, so a binding equal to one of them need not
        // be written. The order matters to the tests: index 2 is Space.
        engine.input.bindings = {{"mouse_left", "HUD/Fire"}, {"R", "HUD/Reload"}, {"Space", "HUD/Jump"}};
        core::addEngineSettings(table, engine);
        table.add("store.host", storeHost, "host of the store pages");
    }
};

using Change = std::function<void(core::EngineSettings&)>;

void setSensitivity(core::EngineSettings& s) { s.input.lookSensitivity = 0.35; }

// One edit: `before` is the file's text, `change` is applied to the engine settings once that text
// has been read, and `after` is the exact text expected from the save.
struct EditCase {
    const char* what;
    std::string before;
    Change change;
    std::string after;
};

class SettingsFileEdits : public ::testing::TestWithParam<EditCase> {};

TEST_P(SettingsFileEdits, KeepThePlayersTextAndReadBackAsTheValuesInForce) {
    const EditCase& c = GetParam();
    TempFolder folder;
    const std::string path = folder.file("settings.toml");
    writeFile(path, c.before);
    Settings settings;
    SettingsFile file(settings.table, path);
    file.read(true);
    c.change(settings.engine);
    // Copied before the save, so the comparison below does not depend on anything save() might do
    // to the live settings.
    const core::EngineSettings wanted = settings.engine;
    file.save();
    EXPECT_EQ(slurp(path), c.after);
    EXPECT_EQ(temporariesBeside(path), 0);

    // Starts from the defaults again, so a changed value can only come from the file. The same
    // goes for the host: the default is play.google.com, while each case's text says example.org.
    Settings reread;
    readSettings(reread.table, path, true);
    EXPECT_EQ(reread.engine, wanted);
    EXPECT_EQ(reread.storeHost, "example.org") << "the key the change did not touch";
}

// The tests are named by index because the sentences in `what` hold spaces and punctuation, which
// GoogleTest does not accept in names. A case added in the middle therefore renumbers those after
// it.
INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsFileEdits,
    ::testing::Values(
        EditCase{"a value is replaced where it stands; comments, blank lines, order and other keys stay",
                 "# my own notes\n\n[store]\nhost = \"example.org\"  # staging\n\n[input]\n"
                 "invert_look = false   # normal\nlook_sensitivity = 0.2 # was too slow\n",
                 setSensitivity,
                 "# my own notes\n\n[store]\nhost = \"example.org\"  # staging\n\n[input]\n"
                 "invert_look = false   # normal\nlook_sensitivity = 0.35 # was too slow\n"},
        EditCase{"a key the file lacks goes after the last value of its table's section",
                 "[audio]\nmaster_volume = 0.8\n# loud enough\n\n[store]\nhost = \"example.org\"\n",
                 [](core::EngineSettings& s) { s.audio.effectsVolume = 0.5; },
                 "[audio]\nmaster_volume = 0.8\neffects_volume = 0.5  # volume of the sound effects\n"
                 "# loud enough\n\n[store]\nhost = \"example.org\"\n"},
        EditCase{"a table the file lacks comes at the end",
                 "[store]\nhost = \"example.org\"",
                 setSensitivity,
                 "[store]\nhost = \"example.org\"\n\n[input]\n"
                 "look_sensitivity = 0.35  # degrees turned per mouse pixel\n"},
        EditCase{"an inline table grows in place",
                 "input = { invert_look = true }\nstore = { host = \"example.org\" }\n",
                 [](core::EngineSettings& s) {
                     // This is the value just read from the file, so only the sensitivity counts
                     // as a change and the existing entry keeps its text.
                     s.input.invertLook = true;
                     s.input.lookSensitivity = 0.35;
                 },
                 "input = { invert_look = true, look_sensitivity = 0.35 }\nstore = { host = \"example.org\" }\n"},
        EditCase{"dotted keys get a dotted sibling",
                 "input.invert_look = true\nstore.host = \"example.org\"\n",
                 [](core::EngineSettings& s) {
                     // Again the value already in the file. The new key takes the "input." prefix
                     // of its sibling and stands right after it, with no [input] header added.
                     s.input.invertLook = true;
                     s.input.lookSensitivity = 0.35;
                 },
                 "input.invert_look = true\ninput.look_sensitivity = 0.35  # degrees turned per mouse pixel\n"
                 "store.host = \"example.org\"\n"},
        EditCase{"a rebinding leaves the old key bound to nothing, so the default does not come back",
                 "[store]\nhost = \"example.org\"\n\n[input.bindings]\nR = \"HUD/Reload\"  # mine\n\n[window]\nwidth = 1024\n",
                 [](core::EngineSettings& s) {
                     // Moves reload from R to T. Were R's line deleted instead, the next start
                     // would begin with the default R binding and nothing in the file would undo
                     // it; an empty path does. mouse_left and Space still equal their defaults and
                     // stay out of the file.
                     s.input.bindings = {{"mouse_left", "HUD/Fire"}, {"R", ""}, {"Space", "HUD/Jump"},
                                         {"T", "HUD/Reload"}};
                 },
                 "[store]\nhost = \"example.org\"\n\n[input.bindings]\nR = \"\"  # mine\nT = \"HUD/Reload\"\n"
                 "\n[window]\nwidth = 1024\n"},
        EditCase{"bindings the file never named get their own section",
                 "[store]\nhost = \"example.org\"\n[input]\ninvert_look = true\n",
                 [](core::EngineSettings& s) {
                     s.input.invertLook = true;
                     // Index 2 is Space, as the file names no bindings that could alter the list.
                     // Clearing the path keeps the entry, so it is written as an empty string,
                     // followed by the appended J.
                     s.input.bindings[2].second.clear();
                     s.input.bindings.emplace_back("J", "HUD/Jump");
                 },
                 "[store]\nhost = \"example.org\"\n[input]\ninvert_look = true\n\n[input.bindings]\n"
                 "Space = \"\"\nJ = \"HUD/Jump\"\n"},
        EditCase{"a table made only by a sub-table's header gets a section of its own, not the sub-table's",
                 "[store]\nhost = \"example.org\"\n\n[input.bindings]\nF = \"HUD/Fire\"\n",
                 [](core::EngineSettings& s) { s.input.invertLook = true; },
                 "[store]\nhost = \"example.org\"\n\n[input.bindings]\nF = \"HUD/Fire\"\n\n[input]\n"
                 "invert_look = true  # mouse and stick up look down\n"}),
    [](const ::testing::TestParamInfo<EditCase>& info) { return "case" + std::to_string(info.index); });

TEST(SettingsFileSave, WithoutChangesNothingIsWrittenOrCreated) {
    TempFolder folder;
    const std::string kept = folder.file("kept.toml"), absent = folder.file("absent.toml");
    // The trailing zeros are deliberate: a save that wrote the number out again would most likely
    // shorten it, and the byte comparison would show that.
    writeFile(kept, "# as the player wrote it\ninput.look_sensitivity = 0.15000\n");
    Settings first, second;
    SettingsFile a(first.table, kept), b(second.table, absent);
    a.read(true);
    // False means that the file may be absent, in which case the defaults stay in force.
    b.read(false);
    a.save();
    b.save();
    EXPECT_EQ(slurp(kept), "# as the player wrote it\ninput.look_sensitivity = 0.15000\n");
    EXPECT_FALSE(fs::exists(absent));
}

TEST(SettingsFileSave, AMissingFileAndFolderAreCreatedAndReadBack) {
    TempFolder folder;
    // Neither config nor config/velmor exists yet, so the save has to create two levels of
    // folders.
    const std::string path = folder.file("config/velmor/settings.toml");
    Settings settings;
    SettingsFile file(settings.table, path);
    file.read(false);
    settings.engine.render.fieldOfView = 75;
    file.save();
    Settings reread;
    readSettings(reread.table, path, true);
    EXPECT_EQ(reread.engine.render.fieldOfView, 75);
    // A second change edits what the first wrote.
    settings.engine.render.fieldOfView = 80;
    // Saved through the same object without another read. The section and its comment appear once,
    // so the second save replaced the number where it stood; 80 is written as 80.0, which keeps it
    // a real number in TOML.
    file.save();
    EXPECT_EQ(slurp(path), "[render]\nfield_of_view = 80.0  # vertical field of view in degrees, before zooming\n");
}

// What a process that stops at `when` leaves behind: it is a child, so the stop is a real one.
void inChildProcess(const std::function<void()>& body) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        body();
        // _exit leaves without running destructors or exit handlers, which belong to the test
        // process. A body may also end the child itself, so the parent collects the status without
        // judging it.
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
}

TEST(SettingsFileSave, ACrashBeforeTheRenameLeavesTheOldFileWhole) {
    TempFolder folder;
    const std::string path = folder.file("settings.toml");
    const std::string old = "# old\n[input]\nlook_sensitivity = 0.2\n";
    writeFile(path, old);
    inChildProcess([&] {
        // The hook ends the child before the rename, so no clean-up code after it runs either,
        // just as in a crash.
        detail::replaceFileAtomically(path, "# new\n", [] { _exit(9); });
    });
    EXPECT_EQ(slurp(path), old);
    // The next save starts over and tidies up.
    Settings settings;
    SettingsFile file(settings.table, path);
    file.read(true);
    setSensitivity(settings.engine);
    file.save();
    EXPECT_EQ(slurp(path), "# old\n[input]\nlook_sensitivity = 0.35\n");
    // The count takes in whatever the stopped child left as well as this save's own temporary
    // file.
    EXPECT_EQ(temporariesBeside(path), 0);
}

// Root writes anywhere; a folder is only read-only to an ordinary user, so the save runs as one.
std::string saveIntoReadOnlyFolder(const std::string& folder, const std::string& path) {
    // Without write permission on the folder no entry in it can be created or renamed, whatever
    // the mode of the file itself.
    chmod(folder.c_str(), 0555);
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return "no pipe";
    const pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        // The group is given up first, because after setuid the process no longer has the right to
        // change it. If either call fails the child exits without writing, and the caller's check
        // fails on the empty message.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
        // Stays as it is if the save succeeds, so an unexpected success reaches the test as the
        // word "saved".
        std::string message = "saved";
        Settings settings;
        SettingsFile file(settings.table, path);
        try {
            file.read(true);
            setSensitivity(settings.engine);
            file.save();
        } catch (const SettingsError& e) {
            message = e.what();
        }
        (void)!write(pipeEnds[1], message.data(), message.size());
        _exit(0);
    }
    // The parent has to close its copy of the write end; otherwise the loop below would never see
    // the end of the pipe and would hang after the child has exited.
    close(pipeEnds[1]);
    std::string message;
    char buffer[512];
    for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) message.append(buffer, size_t(n));
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    // Write permission is restored so that an ordinary user can delete the folder's contents
    // afterwards.
    chmod(folder.c_str(), 0755);
    return message;
}

TEST(SettingsFileSave, AReadOnlyFolderGivesOneClearLineAndLosesNothing) {
    TempFolder root;
    // The child may run under another user id, so this folder has to let others pass through it;
    // the file below is made readable to them for the same reason.
    chmod(root.path().c_str(), 0755);
    const std::string folder = root.file("velmor");
    fs::create_directories(folder);
    const std::string path = folder + "/settings.toml";
    const std::string old = "# mine\n[input]\nlook_sensitivity = 0.2\n";
    writeFile(path, old);
    chmod(path.c_str(), 0644);

    const std::string message = saveIntoReadOnlyFolder(folder, path);
    EXPECT_THAT(message, HasSubstr(path + ": cannot save the settings: "));
    EXPECT_THAT(message, HasSubstr("Permission denied"));
    EXPECT_EQ(message.find('\n'), std::string::npos);
    EXPECT_EQ(slurp(path), old);
    EXPECT_EQ(temporariesBeside(path), 0);
}

TEST(SettingsFileSave, AFileThePlayerBrokeMeanwhileIsNotOverwritten) {
    TempFolder folder;
    const std::string path = folder.file("settings.toml");
    writeFile(path, "[input]\nlook_sensitivity = 0.2\n");
    Settings settings;
    SettingsFile file(settings.table, path);
    file.read(true);
    // Breaks the file after it was read, by dropping the bracket that closes the header. save()
    // can only notice this by looking at the file on disk again, not by relying on what it read
    // earlier.
    writeFile(path, "[input\nlook_sensitivity = 0.2\n");
    setSensitivity(settings.engine);
    EXPECT_THROW(file.save(), SettingsError);
    EXPECT_EQ(slurp(path), "[input\nlook_sensitivity = 0.2\n");
    EXPECT_TRUE(file.hasChanges()) << "the change is kept for a later save";
}

// Several processes saving one file at once, each its own key, each many times over.
TEST(SettingsFileSave, SavesFromSeveralProcessesAtOnceLeaveAWholeFile) {
    TempFolder folder;
    const std::string path = folder.file("settings.toml");
    writeFile(path, "[store]\nhost = \"example.org\"\n[input]\ninvert_look = false\n");
    int go[2];
    ASSERT_EQ(pipe(go), 0);
    std::vector<pid_t> children;
    for (int process = 0; process < 3; ++process) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Each child closes its own copy of the write end. The read below returns only when no
            // process holds one any more, so a copy left open would keep the children waiting.
            close(go[1]);
            char start;
            (void)!read(go[0], &start, 1);
            for (int round = 1; round <= 40; ++round) {
                // Fresh objects in each round, so that every save starts from what the other
                // processes have written meanwhile.
                Settings settings;
                SettingsFile file(settings.table, path);
                try {
                    file.read(true);
                    // Each process has a key of its own and a new value in each round, so every
                    // save has something to write. Round 40, the last, gives a field of view of
                    // 100, a volume of 0.4 and a width of 840.
                    if (process == 0) settings.engine.render.fieldOfView = 60 + round;
                    if (process == 1) settings.engine.audio.masterVolume = round / 100.0;
                    if (process == 2) settings.engine.window.width = 800 + round;
                    file.save();
                } catch (const SettingsError&) {
                    // The child reports through its exit status, because a GoogleTest failure
                    // recorded here would stay in the child.
                    _exit(1);
                }
            }
            _exit(0);
        }
        children.push_back(child);
    }
    close(go[0]);
    close(go[1]);  // every child starts at once
    for (pid_t child : children) {
        int status = 0;
        waitpid(child, &status, 0);
        // WEXITSTATUS means something only after a normal exit, so WIFEXITED is asked first; a
        // child ended by a signal fails too.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a save failed or read a broken file";
    }
    Settings reread;
    ASSERT_NO_THROW(readSettings(reread.table, path, true)) << slurp(path);
    EXPECT_EQ(reread.storeHost, "example.org") << slurp(path);
    EXPECT_EQ(temporariesBeside(path), 0);
}

TEST(SettingsFileSave, ALinkAtTheOldTemporaryNameIsNeverFollowed) {
    TempFolder folder;
    const std::string path = folder.file("settings.toml"), victim = folder.file("prefs.db");
    writeFile(path, "[input]\nlook_sensitivity = 0.2\n");
    writeFile(victim, "the store");
    // Opening this name for writing in the ordinary way would follow the link and overwrite
    // prefs.db. Temporary files are not counted in this test, since the planted link itself
    // matches the pattern.
    fs::create_symlink(victim, path + ".tmp");
    Settings settings;
    SettingsFile file(settings.table, path);
    file.read(true);
    setSensitivity(settings.engine);
    file.save();
    EXPECT_EQ(slurp(victim), "the store");
    EXPECT_EQ(slurp(path), "[input]\nlook_sensitivity = 0.35\n");
}

TEST(SettingsFileSave, ALinkedFileIsWrittenThroughItsLink) {
    TempFolder folder;
    fs::create_directories(folder.file("dotfiles"));
    const std::string target = folder.file("dotfiles/velmor.toml"), link = folder.file("settings.toml");
    writeFile(target, "# kept in my dotfiles\n[input]\nlook_sensitivity = 0.2\n");
    // A relative target is resolved from the folder the link is in, not from the working
    // directory, so it points at the file written above.
    fs::create_symlink("dotfiles/velmor.toml", link);
    Settings settings;
    SettingsFile file(settings.table, link);
    file.read(true);
    setSensitivity(settings.engine);
    file.save();
    // Renaming a new file onto the link's own path would replace the link with a plain file and
    // leave the target stale; this check and the next rule out both.
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(slurp(target), "# kept in my dotfiles\n[input]\nlook_sensitivity = 0.35\n");
    EXPECT_EQ(temporariesBeside(link) + temporariesBeside(target), 0);
}

TEST(SettingsFileSave, AReadOnlyFileIsNotReplacedAndTheChangeIsKept) {
    TempFolder folder;
    const std::string path = folder.file("settings.toml");
    const std::string old = "[input]\nlook_sensitivity = 0.2\n";
    writeFile(path, old);
    // The folder stays writable, and a rename needs permission on the folder only. It would
    // replace a read-only file without complaint, so the refusal has to come from a check of the
    // file itself.
    chmod(path.c_str(), 0444);
    Settings settings;
    SettingsFile file(settings.table, path);
    file.read(true);
    setSensitivity(settings.engine);
    try {
        file.save();
        // ADD_FAILURE lets the test go on, so the checks below and the restored mode still happen;
        // FAIL would return here.
        ADD_FAILURE() << "a read-only file was replaced";
    } catch (const SettingsError& e) {
        EXPECT_EQ(std::string(e.what()), path + ": cannot save the settings: the file is read-only");
    }
    EXPECT_EQ(slurp(path), old);
    EXPECT_TRUE(file.hasChanges());
    EXPECT_EQ(settings.engine.input.lookSensitivity, 0.35);
    EXPECT_EQ(temporariesBeside(path), 0);
    chmod(path.c_str(), 0644);
}

}  // namespace
}  // namespace platform::app
