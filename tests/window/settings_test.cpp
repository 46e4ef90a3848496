// The settings file: what it reads, what a bad line says and keeps, how it is written back with
// the player's comments, and where it goes on disk (a link followed, a folder that cannot be
// written said once and survived).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/settings/player_settings.h"
#include "platform/settings/settings_file.h"
#include "platform/settings/settings_options.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;

// Runs the parser's two steps in one go: Parse turns the text into a document and puts its
// complaints into the caller's vector, then Read takes the settings out of the document. The file
// name given here is what the bad-line tests expect in front of each message.
Settings ParseOnly(const std::string& text, std::vector<std::string>& messages) {
    return SettingsDocument::Parse(text, "settings.ini", messages).Read();
}

// The text varies the spelling on purpose: section names and values in mixed case, spaces around
// or missing from '=', 'x' and ',', a trailing comment, yes, on and true for a switch, and a
// negative position as on a desktop left of the first. All of it must be read without a message.
TEST(SettingsFile, ReadsEverySettingAndTheKeyMap) {
    const std::string text =
        "[sound]\nvolume = 35\nmute = yes\n"
        "[Picture]\n  mode=Scanlines   # the old monitor's look\n"
        "[window]\nfullscreen = on\nsize = 1280 x 960\nposition = -20,40\nmaximised = true\n"
        "[keys]\nI = Insert\no = del\nP = Pause\nJ = KeypadEnter\nK = \\\n";
    std::vector<std::string> messages;
    const Settings s = ParseOnly(text, messages);
    // The streamed part is evaluated only when the check fails, so front() is not called on an
    // empty vector.
    EXPECT_TRUE(messages.empty()) << messages.front();
    EXPECT_EQ(s.volume, 35);
    EXPECT_TRUE(s.mute);
    EXPECT_EQ(s.picture, PictureMode::kScanlines);
    EXPECT_TRUE(s.fullscreen);
    EXPECT_EQ(s.size, (WindowPlaceSize{1280, 960}));
    EXPECT_EQ(s.position, (WindowPlacePosition{-20, 40}));
    EXPECT_TRUE(s.maximised);
    // The vectors are compared element by element, so the mappings must come out in the order of
    // their lines. Long and short names both count: 'Insert' gives kInsert and 'del' gives
    // kDelete, while the backslash is named by its own character.
    const std::vector<KeyMapping> keys = {{PcKey::kI, PcKey::kInsert},
                                          {PcKey::kO, PcKey::kDelete},
                                          {PcKey::kP, PcKey::kPause},
                                          {PcKey::kJ, PcKey::kKeypadEnter},
                                          {PcKey::kK, PcKey::kBackslash}};
    EXPECT_EQ(s.keys, keys);
    EXPECT_EQ(MappedKey(s.keys, PcKey::kO), PcKey::kDelete);
    EXPECT_EQ(MappedKey(s.keys, PcKey::kInsert), PcKey::kInsert);
}

// Takes the name of each key and looks it up again, so a name printed for a key can also be typed
// into the [keys] section and means the same key.
TEST(SettingsFile, EveryKeyHasTheNameItIsReadBy) {
    int named = 0;
    // Walks the enumeration by number from 0, so it depends on kPause being the last key and on
    // the numbers having no gaps. A key added after kPause would not be visited until this bound
    // is moved.
    for (int k = 0; k <= static_cast<int>(PcKey::kPause); ++k) {
        const auto key = static_cast<PcKey>(k);
        const std::string_view name = PcKeyName(key);
        if (name.empty()) continue;
        ++named;
        EXPECT_EQ(PcKeyByName(name), key) << name;
    }
    // The loop sees kPause + 1 values and skips the nameless ones, so two without a name leave
    // kPause - 1. Without this count, a key whose name was forgotten would be passed over in
    // silence.
    EXPECT_EQ(named, static_cast<int>(PcKey::kPause) - 1);  // all but kNone and kModifier
    // The names the key tables print, in the places they print them.
    EXPECT_EQ(PcKeyName(PcKey::kInsert), "Ins");
    EXPECT_EQ(PcKeyName(PcKey::kPageDown), "PgDn");
    EXPECT_EQ(PcKeyName(PcKey::kF12), "F12");
    EXPECT_EQ(PcKeyName(PcKey::kKeypad7), "Keypad7");
    EXPECT_EQ(PcKeyName(PcKey::kKeypadDivide), "KeypadDivide");
}

// A file with comments of all kinds, a setting with a trailing comment, a line of the key map and
// sections in the player's order.
const std::string kCommented =
    "# my settings\n"
    "\n"
    "[window]\n"
    "; the laptop's screen\n"
    "size = 1024x768   # as the beamer likes it\n"
    "\n"
    "[sound]\n"
    "volume=80\n"
    "# quiet at night\n"
    "\n"
    "[keys]\n"
    "I = Ins  # no Insert key here\n";

// Text compares the settings it is given with those the document was read from and touches only
// the lines that differ. Handing back exactly what Read gave must therefore return the input byte
// for byte, which is checked before anything is changed.
TEST(SettingsFile, WritesBackOnlyWhatChangedAndKeepsTheComments) {
    std::vector<std::string> messages;
    const SettingsDocument doc = SettingsDocument::Parse(kCommented, "settings.ini", messages);
    ASSERT_TRUE(messages.empty());
    EXPECT_EQ(doc.Text(doc.Read()), kCommented);

    Settings s = doc.Read();
    s.volume = 25;                       // its line's value replaced, the spacing kept
    s.size = WindowPlaceSize{800, 600};  // ... and the trailing comment
    s.fullscreen = true;                 // added under the section's last line
    s.mute = true;
    s.picture = PictureMode::kSharp;  // no such section: added at the end
    // Replaced values keep their line's own spacing, so 'volume=80' becomes 'volume=25', while
    // added lines are written as 'key = value'. An added line goes after the section's last line
    // that is not blank, even if that is a comment: mute lands under '# quiet at night' and before
    // the blank line. The new section gets a blank line in front.
    const std::string expected =
        "# my settings\n"
        "\n"
        "[window]\n"
        "; the laptop's screen\n"
        "size = 800x600   # as the beamer likes it\n"
        "fullscreen = yes\n"
        "\n"
        "[sound]\n"
        "volume=25\n"
        "# quiet at night\n"
        "mute = yes\n"
        "\n"
        "[keys]\n"
        "I = Ins  # no Insert key here\n"
        "\n"
        "[picture]\n"
        "mode = sharp\n";
    const std::string written = doc.Text(s);
    EXPECT_EQ(written, expected);
    std::vector<std::string> again;
    // Reading the result again closes the circle: besides looking right, the text must yield
    // exactly the changed settings and no message.
    EXPECT_EQ(SettingsDocument::Parse(written, "settings.ini", again).Read(), s);
    EXPECT_TRUE(again.empty());
}

// The carriage return must neither become part of the value, where '10\r' would be no number, nor
// get lost on writing. The added mute line takes the file's line end as well, so the file does not
// end up with a mixture.
TEST(SettingsFile, KeepsTheWindowsLineEnds) {
    const std::string text = "[sound]\r\nvolume = 10\r\n";
    std::vector<std::string> messages;
    const SettingsDocument doc = SettingsDocument::Parse(text, "settings.ini", messages);
    Settings s = doc.Read();
    EXPECT_EQ(s.volume, 10);
    s.mute = true;
    EXPECT_EQ(doc.Text(s), "[sound]\r\nvolume = 10\r\nmute = yes\r\n");
}

// A document made without any text has no lines to keep, so Text writes a complete file from the
// settings. That file must read back to the same settings without a message, like one written by
// hand.
TEST(SettingsFile, ANewFileHoldsEverySettingUnderAComment) {
    Settings s;
    s.volume = 60;
    s.picture = PictureMode::kScanlines;
    const std::string text = SettingsDocument().Text(s);
    // rfind with position 0 can match only at the very start, so this asks whether the text begins
    // with a comment. The same idiom checks prefixes further down.
    EXPECT_EQ(text.rfind("# ", 0), 0u);
    for (const char* line : {"[sound]\n", "volume = 60\n", "mute = no\n", "[picture]\n",
                             "mode = scanlines\n", "[window]\n", "fullscreen = no\n", "[keys]\n"}) {
        EXPECT_NE(text.find(line), std::string::npos) << line;
    }
    EXPECT_EQ(text.find("size"), std::string::npos);  // unset: the size that fits the desktop
    std::vector<std::string> messages;
    EXPECT_EQ(SettingsDocument::Parse(text, "settings.ini", messages).Read(), s);
    EXPECT_TRUE(messages.empty());
}

struct BadLine {
    const char* name;
    const char* text;
    const char* message;    // without "settings.ini:"
    const char* kept = "";  // the good lines of `text`, which are read as if alone
};

// Adds no state of its own; it ties the suite to BadLine, so that GetParam in the test gives one
// case of the list below.
class SettingsBadLine : public ::testing::TestWithParam<BadLine> {};

// Each bad line says its line and what is wrong, and the setting keeps its default; the good
// lines around it are read. Line 1 and 2 set a setting of their own, so each bad line is on
// line 3 or later.
TEST_P(SettingsBadLine, SaysWhatIsWrongAndKeepsTheDefault) {
    const BadLine& c = GetParam();
    const std::string head = "[window]\nmaximised = yes\n";
    std::vector<std::string> messages;
    const Settings s = ParseOnly(head + c.text, messages);
    // Exactly one message is wanted, so a bad line that set off a second complaint would fail too.
    // It has to be an ASSERT, because the next line reads messages[0].
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], std::string("settings.ini:") + c.message);
    std::vector<std::string> none;
    // The expected settings come from parsing the same head with only the good lines, instead of
    // being listed by hand. Equality then shows that the bad line had no effect on any setting,
    // not just on the one it names.
    const Settings expected = ParseOnly(head + c.kept, none);
    ASSERT_TRUE(none.empty());
    EXPECT_EQ(s, expected);
    // Both sides of the comparison above went through the parser, so a head that was ignored twice
    // would still compare equal. This check shows that the head was really read.
    EXPECT_TRUE(s.maximised);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsBadLine,
    ::testing::Values(
        BadLine{"volume too loud", "[sound]\nvolume = 101\n",
                "4: volume is a whole number from 0 to 100, not '101' (it stays 100)"},
        BadLine{"volume a word", "[Sound]\nVolume = loud\n",
                "4: volume is a whole number from 0 to 100, not 'loud' (it stays 100)"},
        BadLine{"volume empty", "[sound]\nvolume =\n",
                "4: volume is a whole number from 0 to 100, not '' (it stays 100)"},
        BadLine{"volume twice", "[sound]\nvolume = 7\nvolume = 8\n",
                "5: volume is set already on line 4 (this line is left out)",
                "[sound]\nvolume = 7\n"},
        BadLine{"mute", "[sound]\nmute = perhaps\n",
                "4: mute is yes or no, not 'perhaps' (it stays no)"},
        BadLine{"picture mode", "[picture]\nmode = blurry\n",
                "4: mode is smooth, sharp or scanlines, not 'blurry' (it stays smooth)"},
        BadLine{
            "window size", "[window]\nsize = 800\n",
            "4: size is WIDTHxHEIGHT in pixels, at least 160x120, such as 1152x864, not '800' (it "
            "stays unset)"},
        BadLine{
            "window size too narrow", "[window]\nsize = 100x600\n",
            "4: size is WIDTHxHEIGHT in pixels, at least 160x120, such as 1152x864, not '100x600' "
            "(it stays unset)"},
        BadLine{"window position", "[window]\nposition = left\n",
                "4: position is X,Y in pixels, such as 100,80, not 'left' (it stays unset)"},
        BadLine{"fullscreen", "fullscreen = 2\n",
                "3: fullscreen is yes or no, not '2' (it stays no)"},
        BadLine{"maximised twice", "maximised = no\n",
                "3: maximised is set already on line 2 (this line is left out)"},
        BadLine{"unknown setting", "[sound]\nbass = 3\nvolume = 20\n",
                "4: [sound] has no setting 'bass'; its settings are volume, mute",
                "[sound]\nvolume = 20\n"},
        BadLine{"not key value", "loud please\n", "3: not a 'key = value' line"},
        BadLine{"unknown section", "[colours]\nred = 3\nblue = 4\n[sound]\nmute = yes\n",
                "3: there is no section [colours]; the sections are [sound], [picture], [window] "
                "and [keys] (the lines under it are left out)",
                "[sound]\nmute = yes\n"},
        BadLine{"broken section", "[window\nfullscreen = yes\n",
                "3: a section's name stands alone between [ and ], as [sound]"},
        BadLine{"unknown key", "[keys]\nCapsLock = Ins\n",
                "4: no key is named 'CapsLock' (it keeps its own meaning)"},
        BadLine{"unknown pc key", "[keys]\nI = Space\n",
                "4: no key is named 'Space' (I keeps its own meaning)"},
        BadLine{"key mapped twice", "[keys]\nI = Ins\ni = Del\n",
                "5: I is mapped already (this line is left out)", "[keys]\nI = Ins\n"}),
    LettersAndDigitsOfName<BadLine>);

// Needs a test of its own because the bad-line cases all start with the head's [window], so
// nothing in them can stand before a section. The lines after the bad one are still read, as mute
// shows.
TEST(SettingsFile, ASettingBeforeAnySectionIsABadLine) {
    std::vector<std::string> messages;
    const Settings s = ParseOnly("volume = 20\n[sound]\nmute = yes\n", messages);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0],
              "settings.ini:1: 'volume' stands before any section; settings go under [sound], "
              "[picture], [window] and [keys]");
    EXPECT_EQ(s.volume, 100);
    EXPECT_TRUE(s.mute);
}

// Both values are bad, so Read gives the defaults, volume 100 and mute off. Only the volume is
// then changed, and only its line is rewritten, with its comment kept. Writing the default over
// 'maybe' would destroy what the player typed without being asked.
TEST(SettingsFile, ABadValueIsReplacedOnlyWhenThePlayerChangesThatSetting) {
    const std::string text = "[sound]\nvolume = loud # my choice\nmute = maybe\n";
    std::vector<std::string> messages;
    const SettingsDocument doc = SettingsDocument::Parse(text, "settings.ini", messages);
    EXPECT_EQ(messages.size(), 2u);
    Settings s = doc.Read();
    s.volume = 50;
    EXPECT_EQ(doc.Text(s), "[sound]\nvolume = 50 # my choice\nmute = maybe\n");
}

// A scratch folder of its own for each test, removed afterwards.
class SettingsStoreTest : public ::testing::Test {
  protected:
    // Process number and test name together keep tests that run at the same time out of each
    // other's folders. The folder is cleared first, since an earlier run that was killed may have
    // left one under the same process number.
    void SetUp() override {
        folder_ = fs::temp_directory_path() /
                  ("kovra-settings-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override {
        std::error_code ec;
        // Has to come before the removal: files cannot be deleted from a folder without write
        // permission. Most tests have no 'locked' folder, and the error code overload lets this
        // fail quietly there instead of throwing.
        fs::permissions(folder_ / "locked", fs::perms::owner_all, ec);
        fs::remove_all(folder_, ec);
    }
    // The stream is a temporary, so the file is flushed and closed when the statement ends and can
    // be read at once. Binary mode leaves line ends as given. The folder must exist already, since
    // a stream does not create one.
    static void Put(const fs::path& p, const std::string& text) {
        std::ofstream(p, std::ios::binary) << text;
    }
    // The names in a folder, to see that nothing was left behind.
    static std::vector<std::string> Names(const fs::path& dir) {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir))
            names.push_back(e.path().filename().string());
        // The order in which a directory is listed is unspecified, so the names are sorted before
        // they are compared with a list.
        std::sort(names.begin(), names.end());
        return names;
    }
    fs::path folder_;
};

// A file that does not exist is a normal first start and no error. Saving what the store already
// holds must not even create the folder; the first real change creates both folder and file.
TEST_F(SettingsStoreTest, AMissingFileIsTheDefaultsAndIsWrittenOnlyWhenASettingChanges) {
    const fs::path file = folder_ / "kovra" / "settings.ini";
    SettingsStore store(file.string());
    std::vector<std::string> messages;
    store.Load(messages);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(store.Current(), Settings{});
    std::string why;
    EXPECT_TRUE(store.Save(Settings{}, why));  // nothing changed: nothing written
    EXPECT_FALSE(fs::exists(folder_ / "kovra"));

    Settings s;
    s.mute = true;
    ASSERT_TRUE(store.Save(s, why)) << why;  // the folder made, the file whole
    // Listing the whole folder, instead of asking only for the file, also shows up a temporary
    // file left over from writing.
    EXPECT_EQ(Names(folder_ / "kovra"), std::vector<std::string>{"settings.ini"});
    SettingsStore again(file.string());
    again.Load(messages);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(again.Current(), s);
}

TEST_F(SettingsStoreTest, ABadFileIsLeftAsItIsUntilASettingChanges) {
    const fs::path file = folder_ / "settings.ini";
    const std::string text = "[sound]\nvolume = eleven\n# mine\n";
    Put(file, text);
    SettingsStore store(file.string());
    std::vector<std::string> messages;
    store.Load(messages);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].rfind(file.string() + ":2: volume is", 0), 0u) << messages[0];
    std::string why;
    // Current holds volume 100, the default in place of 'eleven'. That differs from the file's
    // text but not from what was read out of it, so this save counts as no change and leaves the
    // file alone.
    EXPECT_TRUE(store.Save(store.Current(), why));
    EXPECT_EQ(ReadFile(file), text);
    Settings s = store.Current();
    s.volume = 30;
    ASSERT_TRUE(store.Save(s, why)) << why;
    EXPECT_EQ(ReadFile(file), "[sound]\nvolume = 30\n# mine\n");
}

// Players may keep the real file elsewhere and link to it. Saving has to change the linked file's
// content while the link, the file's permissions and both folders' contents stay as they were.
TEST_F(SettingsStoreTest, ALinkIsWrittenThroughToItsFile) {
    fs::create_directories(folder_ / "dotfiles");
    const fs::path real = folder_ / "dotfiles" / "kovra.ini";
    Put(real, "# kept in my dotfiles\n[sound]\nvolume = 90\n");
    fs::create_directories(folder_ / "kovra");
    const fs::path link = folder_ / "kovra" / "settings.ini";
    // A relative link is resolved from the folder the link is in, here 'kovra', not from the
    // program's working folder. A store that joined it to the wrong folder would miss the file.
    fs::create_symlink("../dotfiles/kovra.ini", link);
    ::chmod(real.c_str(), 0600);

    SettingsStore store(link.string());
    std::vector<std::string> messages;
    store.Load(messages);
    ASSERT_EQ(store.Current().volume, 90);
    Settings s = store.Current();
    s.volume = 45;
    std::string why;
    ASSERT_TRUE(store.Save(s, why)) << why;
    // symlink_status looks at the link itself, where status would follow it. Had saving put a
    // plain file in the link's place, this would fail although the settings could still be read.
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(link)));
    EXPECT_EQ(fs::read_symlink(link), "../dotfiles/kovra.ini");
    EXPECT_EQ(ReadFile(real), "# kept in my dotfiles\n[sound]\nvolume = 45\n");
    // The mask leaves just the read, write and execute bits, which must be exactly the 0600 set
    // above. A file newly created in the old one's place would get its bits from the umask unless
    // they were carried over.
    EXPECT_EQ(fs::status(real).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    // Both folders are listed, because a temporary file could be left beside the link as well as
    // beside the real file.
    EXPECT_EQ(Names(folder_ / "kovra"), std::vector<std::string>{"settings.ini"});
    EXPECT_EQ(Names(folder_ / "dotfiles"), std::vector<std::string>{"kovra.ini"});
}

TEST_F(SettingsStoreTest, AFolderThatCannotBeWrittenGivesAReasonAndLeavesTheFile) {
    // A file where the folder should be; a folder without write permission (root writes
    // anywhere, so it gets one of the kernel's, which nobody can add files to).
    Put(folder_ / "plain", "x");
    fs::create_directories(folder_ / "locked");
    Put(folder_ / "locked" / "settings.ini", "[sound]\nmute = yes\n");
    // Read and execute still allow the folder to be listed and its file to be opened, so loading
    // works and only adding or replacing files is refused.
    fs::permissions(folder_ / "locked", fs::perms::owner_read | fs::perms::owner_exec);
    const fs::path unwritable = ::geteuid() == 0 ? fs::path("/proc/self") : folder_ / "locked";
    for (const fs::path& file :
         {folder_ / "plain" / "kovra" / "settings.ini", unwritable / "settings.ini"}) {
        SCOPED_TRACE(file.string());
        SettingsStore store(file.string());
        std::vector<std::string> messages;
        store.Load(messages);
        // Loading must stay silent in each case: below a plain file there is simply no settings
        // file, which means the defaults, and the file in the locked folder is readable. Only
        // saving fails, and it says why instead of throwing.
        EXPECT_TRUE(messages.empty());
        Settings s = store.Current();
        s.volume = 5;
        std::string why;
        EXPECT_FALSE(store.Save(s, why));
        EXPECT_FALSE(why.empty());
        // A failed save must not move the store on to the new settings. If it did, a later save of
        // the same settings would look like no change and would never be tried.
        EXPECT_NE(store.Current(), s);  // still what the file holds
    }
    EXPECT_EQ(ReadFile(folder_ / "locked" / "settings.ini"), "[sound]\nmute = yes\n");
    EXPECT_EQ(Names(folder_ / "locked"), std::vector<std::string>{"settings.ini"});
}

// Differs from a missing file, which is silent: something is there but cannot be read, so the
// player is told once and the program goes on with the defaults.
TEST_F(SettingsStoreTest, AFileThatCannotBeReadIsOneMessageAndTheDefaults) {
    fs::create_directories(folder_ / "settings.ini");  // a folder in the file's place
    SettingsStore store((folder_ / "settings.ini").string());
    std::vector<std::string> messages;
    store.Load(messages);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("the settings cannot be read"), std::string::npos) << messages[0];
    EXPECT_EQ(store.Current(), Settings{});
}

TEST(SettingsPath, FollowsTheConfigurationFolderOfTheEnvironment) {
    const char* oldConfig = std::getenv("XDG_CONFIG_HOME");
    const char* oldHome = std::getenv("HOME");
    // The values are copied before the first setenv, which may make the pointers from getenv
    // invalid. Afterwards the old pointers serve only to tell whether a variable was set at all.
    const std::string savedConfig = oldConfig ? oldConfig : "", savedHome = oldHome ? oldHome : "";
    std::string why;
    ::setenv("HOME", "/home/pilot", 1);
    ::setenv("XDG_CONFIG_HOME", "/cfg", 1);
    EXPECT_EQ(SettingsPath(why), "/cfg/kovra/settings.ini");
    ::setenv("XDG_CONFIG_HOME", "relative/cfg", 1);  // not a folder: ignored
    EXPECT_EQ(SettingsPath(why), "/home/pilot/.config/kovra/settings.ini");
    ::unsetenv("XDG_CONFIG_HOME");
    ::unsetenv("HOME");
    // With neither variable there is no folder to put the file in. The path is then empty and the
    // reason is given in 'why'.
    EXPECT_EQ(SettingsPath(why), "");
    EXPECT_FALSE(why.empty());
    // A variable that was unset is unset again rather than set to an empty string, so that tests
    // running later in the same process find the environment as it was.
    oldConfig ? ::setenv("XDG_CONFIG_HOME", savedConfig.c_str(), 1) : ::unsetenv("XDG_CONFIG_HOME");
    oldHome ? ::setenv("HOME", savedHome.c_str(), 1) : ::unsetenv("HOME");
}

}  // namespace

namespace {

// The command line's settings for one run: taken out of the arguments wherever they stand, the
// others left in their order; a bad value is what is wrong with it.
TEST(SettingsOptions, AreTakenOutOfTheArgumentsAndSetTheirSettingsForTheRun) {
    // The settings' options stand before, between and after the others, and each takes its value
    // with it: '--volume' and '30' both go, while '--replay' keeps 'game.keys'. 'Sharp' shows that
    // the case of a mode does not matter here either.
    std::vector<std::string> args = {"--volume",  "30",    "--replay", "game.keys", "--mute",
                                     "--picture", "Sharp", "--window", "800x600",   "--fullscreen"};
    SettingsOverrides o;
    std::string problem;
    ASSERT_TRUE(TakeSettingsOptions(args, o, problem)) << problem;
    EXPECT_EQ(args, (std::vector<std::string>{"--replay", "game.keys"}));
    Settings file;
    file.volume = 80;
    file.size = WindowPlaceSize{1000, 750};
    file.position = WindowPlacePosition{10, 20};
    file.maximised = true;
    file.keys = {{PcKey::kI, PcKey::kInsert}};
    // Starting from a copy of the file's settings means that whatever no option names, here the
    // key map, has to come through Over unchanged.
    Settings expected = file;
    expected.volume = 30;
    expected.mute = true;
    expected.picture = PictureMode::kSharp;
    expected.size = WindowPlaceSize{800, 600};
    expected.position.reset();  // a size asked for is a window of its own, centred
    expected.maximised = false;
    expected.fullscreen = true;
    EXPECT_EQ(o.Over(file), expected);
    // Nothing asked for: the file's settings as they are.
    EXPECT_EQ(SettingsOverrides{}.Over(file), file);
}

// Covers a value that is missing, out of range, or only partly a number, such as '5x', and options
// given twice. A repeated option is refused even when it has no value to contradict, as with
// '--mute'.
TEST(SettingsOptions, ABadValueSaysWhatIsWrong) {
    const struct {
        std::vector<std::string> args;
        const char* problem;
    } cases[] = {
        {{"--volume"}, "--volume needs a volume from 0 to 100"},
        {{"--volume", "101"}, "--volume takes a whole number from 0 to 100, not '101'"},
        {{"--volume", "-1"}, "--volume takes a whole number from 0 to 100, not '-1'"},
        {{"--volume", "5x"}, "--volume takes a whole number from 0 to 100, not '5x'"},
        {{"--picture", "crisp"}, "--picture takes smooth, sharp or scanlines, not 'crisp'"},
        {{"--picture"}, "--picture needs a mode: smooth, sharp or scanlines"},
        {{"--window", "800"}, "--window takes WIDTHxHEIGHT, at least 160x120, not '800'"},
        {{"--window", "100x100"}, "--window takes WIDTHxHEIGHT, at least 160x120, not '100x100'"},
        {{"--window", "x600"}, "--window takes WIDTHxHEIGHT, at least 160x120, not 'x600'"},
        {{"--window"}, "--window needs the window's size, such as 1280x960"},
        {{"--mute", "--mute"}, "--mute is given twice"},
        {{"--volume", "3", "--volume", "4"}, "--volume is given twice"},
    };
    for (const auto& c : cases) {
        // TakeSettingsOptions removes what it recognises from the vector it is given, so it gets a
        // copy of the constant case.
        std::vector<std::string> args = c.args;
        SettingsOverrides o;
        std::string problem;
        EXPECT_FALSE(TakeSettingsOptions(args, o, problem)) << c.problem;
        EXPECT_EQ(problem, c.problem);
    }
}

}  // namespace

namespace {

// The window's start on the desktops there are now.
TEST(PlaceWindow, KeepsTheWindowOnTheDesktopsThatExist) {
    const std::vector<DesktopRect> one = {{0, 0, 1920, 1080}};
    // The second desktop lies to the right of the first and begins at x 1920, so a window at x
    // 2000 is on it and is on no desktop once it is gone.
    const std::vector<DesktopRect> two = {{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}};
    const WindowPlaceSize fits{1152, 864};
    // The settings of a window of w x h kept centred, or kept at (x, y).
    auto kept = [](int w, int h, std::optional<WindowPlacePosition> at = std::nullopt) {
        Settings s;
        s.size = WindowPlaceSize{w, h};
        s.position = at;
        return s;
    };
    const WindowPlacePosition second{2000, 100};  // on the second desktop
    // Two cases worked out: at 1500,700 an 800x600 window would reach past 1920x1080, so it moves
    // to 1920 - 800 = 1120 and 1080 - 600 = 480. The 2500x1500 window at x 1900 covers 20 columns
    // of the first desktop and the full width of the second, so it belongs to the second, is cut
    // to 1280x1024 and starts at 1920,0.
    const struct {
        const char* what;
        Settings settings;
        std::vector<DesktopRect> desktops;
        WindowStart expected;
    } cases[] = {
        {"nothing set: the size that fits, centred", Settings{}, one, {true, 0, 0, 1152, 864}},
        {"a size, centred", kept(800, 600), one, {true, 0, 0, 800, 600}},
        {"where it was", kept(800, 600, {{100, 50}}), one, {false, 100, 50, 800, 600}},
        {"on the second desktop", kept(800, 600, second), two, {false, 2000, 100, 800, 600}},
        {"the second desktop gone: centred on the first",
         kept(800, 600, second),
         one,
         {true, 0, 0, 800, 600}},
        {"half off the edge: moved onto it",
         kept(800, 600, {{1500, 700}}),
         one,
         {false, 1120, 480, 800, 600}},
        {"larger than the desktop it is on: no larger",
         kept(2500, 1500, {{1900, 10}}),
         two,
         {false, 1920, 0, 1280, 1024}},
        {"no desktop known: as set", kept(800, 600, {{5, 5}}), {}, {true, 0, 0, 800, 600}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const WindowStart got = PlaceWindow(c.settings, c.desktops, fits);
        EXPECT_EQ(got.centred, c.expected.centred);
        EXPECT_EQ(got.w, c.expected.w);
        EXPECT_EQ(got.h, c.expected.h);
        // A centred window has no position of its own yet, so the zeros in the table's centred
        // rows mean nothing and are not compared.
        if (!c.expected.centred) {
            EXPECT_EQ(got.x, c.expected.x);
            EXPECT_EQ(got.y, c.expected.y);
        }
    }
    // Fullscreen and maximised can both be set and are both passed on; neither cancels the other.
    Settings full;
    full.fullscreen = true;
    full.maximised = true;
    const WindowStart f = PlaceWindow(full, one, fits);
    EXPECT_TRUE(f.fullscreen);
    EXPECT_TRUE(f.maximised);
}

// Three layers are at work: the file's settings, the run's options over them, and the changes made
// by keys. Now shows all of them combined, while the file may receive only the third.
TEST_F(SettingsStoreTest, TheProgramsKeysKeepOnlyWhatTheyChangeNeverTheRunsOwnOptions) {
    const fs::path file = folder_ / "settings.ini";
    Put(file, "# mine\n[sound]\nvolume = 70\n");
    SettingsStore store(file.string());
    std::vector<std::string> messages;
    store.Load(messages);
    SettingsOverrides run;
    run.mute = true;                        // for this run only
    run.picture = PictureMode::kScanlines;  // likewise
    PlayerSettings p(&store, run);
    EXPECT_EQ(p.Now().volume, 70);
    EXPECT_TRUE(p.Now().mute);
    EXPECT_EQ(p.Now().picture, PictureMode::kScanlines);

    // A step is ten, 70 to 80, and starts from the volume in force. Raising it does not end the
    // run's mute, so the reply says that the sound is still off.
    EXPECT_EQ(p.VolumeUp(), "volume 80 (sound off)");
    EXPECT_EQ(ReadFile(file), "# mine\n[sound]\nvolume = 80\n");  // mute and mode not written
    EXPECT_EQ(p.VolumeUp(), "volume 90 (sound off)");
    EXPECT_EQ(p.VolumeUp(), "volume 100 (sound off)");
    EXPECT_EQ(p.VolumeUp(), "volume 100 (sound off)");
    EXPECT_EQ(p.ToggleMute(), "sound on, volume 100");
    EXPECT_FALSE(p.Now().mute);
    EXPECT_EQ(p.NextPicture(), "picture: smooth");  // after scanlines, the first again
    EXPECT_EQ(p.NextPicture(), "picture: sharp");
    // Ten steps lead from 100 to 0, and the two further ones must stay there instead of going
    // below.
    for (int i = 0; i < 12; ++i) p.VolumeDown();
    EXPECT_EQ(p.Now().volume, 0);
    SettingsStore again(file.string());
    again.Load(messages);
    EXPECT_TRUE(messages.empty());
    Settings expected;
    expected.volume = 0;
    expected.picture = PictureMode::kSharp;
    EXPECT_EQ(again.Current(), expected);  // mute was toggled off: as the file had it
    // Only the start of the file is compared, since the picture mode, now sharp, is added in a
    // section after it.
    EXPECT_EQ(ReadFile(file).rfind("# mine\n[sound]\nvolume = 0\n", 0), 0u) << ReadFile(file);

    // The window: kept when the player left it otherwise than it started.
    const WindowStart started{false, 10, 20, 800, 600, false, false};
    // WindowLeft judges against the start recorded here, so this call has to come first.
    p.WindowStarted(started);
    const std::string before = ReadFile(file);
    p.WindowLeft(started);
    EXPECT_EQ(ReadFile(file), before);
    // Moved by no more than a window manager's frame: as it started.
    p.WindowLeft(WindowStart{false, 10 + 40, 20 + 64, 800, 600, false, false});
    EXPECT_EQ(ReadFile(file), before);
    // The position moved by only 20 and 20, less than the 40 and 64 let pass above. It is kept all
    // the same, because the size and both switches differ from the start.
    p.WindowLeft(WindowStart{false, 30, 40, 1024, 768, true, true});
    SettingsStore left(file.string());
    left.Load(messages);
    EXPECT_EQ(left.Current().size, (WindowPlaceSize{1024, 768}));
    EXPECT_EQ(left.Current().position, (WindowPlacePosition{30, 40}));
    EXPECT_TRUE(left.Current().maximised);
    EXPECT_TRUE(left.Current().fullscreen);
}

// The settings path runs through a plain file, so its folder can never be made and each of the
// three changes fails to be saved. The keys must still work for this run, and the player must not
// get the same complaint at every press.
TEST_F(SettingsStoreTest, ASettingThatCannotBeKeptIsSaidOnceAndStillActs) {
    Put(folder_ / "plain", "x");
    SettingsStore store((folder_ / "plain" / "kovra" / "settings.ini").string());
    std::vector<std::string> messages;
    store.Load(messages);
    PlayerSettings p(&store, SettingsOverrides{});
    // Capturing has to begin before the first key, since the message appears with the first failed
    // save; fetching the text below ends the capture.
    testing::internal::CaptureStderr();
    p.VolumeDown();
    p.VolumeDown();
    p.ToggleMute();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_EQ(err.rfind("kovra: the settings could not be kept in " + store.Path() + ": ", 0), 0u)
        << err;
    // Two steps down from 100 give 80, so the second step started from the first one's result
    // although the store had refused it.
    EXPECT_EQ(p.Now().volume, 80);
    EXPECT_TRUE(p.Now().mute);
}

}  // namespace

namespace {

// Files made of good and bad lines of every kind, in any order: reading never fails, every message
// names its line, and writing back what was read gives the file as it was, byte for byte; a
// change then rewrites only its own line, and the file read again holds it.
TEST(SettingsFile, AnyFileReadsAndWritesBackUnchanged) {
    const char* fragments[] = {"[sound]",
                               "[picture]",
                               "[window]",
                               "[keys]",
                               "[Sound ]",
                               "[colours]",
                               "[window",
                               "volume = 40",
                               "volume=0",
                               "volume = 101",
                               "volume = -3",
                               "volume =",
                               "mute = yes",
                               "mute = maybe",
                               "mode = sharp",
                               "mode = blurry",
                               "fullscreen = on",
                               "size = 800x600",
                               "size = 9x9",
                               "size = 1280 x 960 # tall",
                               "position = -5,7",
                               "position = x",
                               "maximised = no",
                               "I = Ins",
                               "I = Space",
                               "CapsLock = Del",
                               "P = Pause",
                               "= 3",
                               "bass = 1",
                               "loud",
                               "# a comment",
                               "; another",
                               "",
                               "   ",
                               "\t[keys]\t",
                               "volume = 50 ; quiet",
                               "\xff\xfe junk",
                               "[sound] # trailing"};
    // A fixed start gives the same 400 files on every run, so a failure can be repeated. The
    // unsigned arithmetic wraps around by definition.
    uint32_t lcg = 2026;
    for (int file = 0; file < 400; ++file) {
        std::string text;
        lcg = lcg * 1664525u + 1013904223u;
        // The low bits of such a generator repeat after a few steps, the lowest one simply
        // alternating, so they are shifted away before the remainder is taken. Files have 1 to 20
        // lines.
        const int lines = 1 + static_cast<int>((lcg >> 8) % 20);
        for (int l = 0; l < lines; ++l) {
            lcg = lcg * 1664525u + 1013904223u;
            text += fragments[(lcg >> 8) % std::size(fragments)];
            text += '\n';
        }
        // Prints the whole made-up file with a failure, which is otherwise hard to tell from the
        // other 399.
        SCOPED_TRACE(text);
        std::vector<std::string> messages;
        const SettingsDocument doc = SettingsDocument::Parse(text, "s.ini", messages);
        for (const std::string& m : messages) {
            ASSERT_EQ(m.rfind("s.ini:", 0), 0u) << m;
            // The prefix 's.ini:' is six characters long and atoi stops at the next colon, so
            // 's.ini:4: volume ...' gives 4. Without digits it gives 0, which the next check
            // rejects. Every fragment adds one line, so 'lines' is the highest number possible.
            const int line = std::atoi(m.c_str() + 6);
            ASSERT_GE(line, 1) << m;
            ASSERT_LE(line, lines) << m;
        }
        ASSERT_EQ(doc.Text(doc.Read()), text);
        Settings changed = doc.Read();
        // The new value has to differ from the one read, or Text would see no change and rewrite
        // nothing: 40 becomes 7, and 7 would become 8.
        changed.volume = changed.volume == 7 ? 8 : 7;
        changed.picture = NextPictureMode(changed.picture);
        const std::string written = doc.Text(changed);
        std::vector<std::string> again;
        // The messages in 'again' are not checked, because bad lines the change did not touch are
        // still in the file and are reported again.
        const Settings read = SettingsDocument::Parse(written, "s.ini", again).Read();
        EXPECT_EQ(read.volume, changed.volume);
        EXPECT_EQ(read.picture, changed.picture);
    }
}

}  // namespace
