// Stored settings against real files: damaged and missing files, unwritable stores, atomic
// writes, the .bad backup, key and value rules, and where the file lives.
#include "platform/settings/settings.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>

#include "platform/core/log.h"

namespace tl {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using ::testing::HasSubstr;

using Values = std::map<std::string, int>;

// The write is binary so that NUL and high bytes in the damaged-file cases reach the disk
// unchanged. The parent directory must already exist, because an ofstream does not create one. A
// failed ASSERT returns from this helper only, so the calling test is marked failed but carries
// on.
void WriteBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  ASSERT_TRUE(out.good()) << path;
}

// Returns nullopt when the file cannot be opened, which keeps a missing file distinct from an
// empty one. Comparing the result with a string therefore also checks that the file exists.
std::optional<std::string> ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Gives each test its own temporary directory and a path in it where no file exists yet. A test
// prepares the path, runs a Settings on it, then checks the values in memory, the bytes on disk
// and the number of warnings.
class SettingsFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // The warning log is shared by the whole process, so it is emptied here. Otherwise the exact
    // counts below would include warnings from earlier tests.
    Debug::Clear();
    std::string tmpl = (fs::path(::testing::TempDir()) / "tl_settings_XXXXXX").string();
    // mkdtemp replaces the X's in the buffer itself, so dir_ can only be taken from tmpl after
    // this call.
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    path_ = dir_ / "settings.txt";
  }
  void TearDown() override {
    std::error_code ec;
    // Tests take permissions away, and an early ASSERT can leave them that way. Each entry is
    // opened up before the iterator descends into it, so that remove_all can delete what is
    // inside.
    for (const auto& entry : fs::recursive_directory_iterator(dir_, ec)) {
      fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ec);
    }
    fs::remove_all(dir_, ec);
  }
  // Loads through a second Settings, so the result comes from the disk and not from the memory of
  // the instance under test. Reading a clean file logs nothing, so callers may still count
  // warnings afterwards.
  static Values Reread(const fs::path& path) {
    Settings settings(MakeFileStorage(path.string()));
    EXPECT_TRUE(settings.Load()) << "the stored file must read back cleanly";
    return settings.All();
  }
  // Appends to the whole file name, giving "settings.txt.bad"; replace_extension would give
  // "settings.bad".
  static fs::path Sibling(const fs::path& path, const char* suffix) { return path.string() + suffix; }

  fs::path dir_;
  fs::path path_;
};

// ---- damaged and missing files ------------------------------------------------------------------

struct FileFault {
  const char* name;
  std::optional<std::string> bytes;  // nullopt: no file (or a directory, below)
  // Set this only with bytes left as nullopt, since WriteBytes cannot open a directory for
  // writing.
  bool directory = false;
  Values readable;  // what Load must keep
  int badLine = 0;  // first unreadable line the warning names; 0: no bad line
  // True only for the missing file: a first launch is a success, although it still warns.
  bool loadOk = false;
};

void PrintTo(const FileFault& f, std::ostream* os) { *os << f.name; }

class SettingsFileFault : public SettingsFile, public ::testing::WithParamInterface<FileFault> {};

TEST_P(SettingsFileFault, KeepsWhatReadsAndWarnsOnce) {
  const FileFault& fault = GetParam();
  if (fault.directory) fs::create_directory(path_);
  if (fault.bytes) WriteBytes(path_, *fault.bytes);
  const fs::path bad = Sibling(path_, ".bad");
  // An older backup is planted so that the test can tell a backup that was replaced from one that
  // was left alone.
  WriteBytes(bad, "an older backup");

  Settings settings(MakeFileStorage(path_.string()));
  EXPECT_EQ(settings.Load(), fault.loadOk);
  EXPECT_EQ(settings.All(), fault.readable);
  // One warning covers the whole load, even when several lines are bad, as in the Garbage case.
  ASSERT_EQ(Debug::Warnings().size(), 1u);
  EXPECT_THAT(Debug::Warnings()[0], HasSubstr(path_.string()));
  if (fault.badLine) {
    EXPECT_THAT(Debug::Warnings()[0], HasSubstr("line " + std::to_string(fault.badLine)));
  }
  if (fault.bytes) {
    EXPECT_EQ(ReadBytes(path_), fault.bytes) << "loading alone must not rewrite the file";
  } else {
    EXPECT_THAT(Debug::Warnings()[0], HasSubstr("defaults"));
  }

  settings.SetInt("Fresh", 1);
  EXPECT_EQ(settings.GetInt("Fresh"), 1);
  if (fault.directory) {
    // Nothing can replace a directory: the value lives on in memory and the directory stays.
    EXPECT_TRUE(fs::is_directory(path_));
    EXPECT_EQ(ReadBytes(bad), "an older backup");
    EXPECT_FALSE(fs::exists(Sibling(path_, ".tmp")));
    return;
  }
  Values expected = fault.readable;
  expected["Fresh"] = 1;
  EXPECT_EQ(Reread(path_), expected);
  // A bad line means the damaged bytes must replace the older backup; a missing file has nothing
  // to keep, so the older one stays. For TruncatedValue, the store ends up with Music=3 and
  // Fresh=1, while .bad still holds the cut "Volume=1".
  const std::string backup = fault.badLine ? *fault.bytes : "an older backup";
  EXPECT_EQ(ReadBytes(bad), backup);

  // The backup is taken once: a later change must not replace the original with the cleaned set.
  settings.SetInt("Fresh", 2);
  EXPECT_EQ(ReadBytes(bad), backup);
  EXPECT_EQ(Debug::Warnings().size(), 1u);
}

const std::string kHead = "# tinkerlab settings 1\n";

INSTANTIATE_TEST_SUITE_P(
    Faults, SettingsFileFault,
    ::testing::Values(
        FileFault{"Missing", std::nullopt, false, {}, 0, true}, FileFault{"Empty", "", false, {}, 1},
        FileFault{"TruncatedKey", kHead + "Music=3\nVolume=7\nSou", false, {{"Music", 3}, {"Volume", 7}}, 4},
        // A cut line may have lost digits ("Volume=1" of "Volume=100"): it is not trusted.
        FileFault{"TruncatedValue", kHead + "Music=3\nVolume=1", false, {{"Music", 3}}, 3},
        FileFault{"Garbage",
                  "\x7f"
                  "ELF\x02\x01\x00\xff\xfe\n\x80=\x81\n\x00\x00"s,
                  false,
                  {},
                  1},
        FileFault{"LineWithoutEquals", kHead + "Music=3\nVolume 7\nLevel=2\n", false, {{"Music", 3}, {"Level", 2}}, 3},
        FileFault{"ValueOutOfRange", kHead + "Stars=99999999999\nLevel=-4\n", false, {{"Level", -4}}, 2},
        FileFault{"MissingHeader", "Music=3\nLevel=2\n", false, {{"Music", 3}, {"Level", 2}}, 1},
        FileFault{"RepeatedKey", kHead + "Music=3\nMusic=9\n", false, {{"Music", 3}}, 3},
        FileFault{"DirectoryAtPath", std::nullopt, true, {}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// A file that exists but cannot be used is kept whole as .bad before the first write replaces it.
struct UnusableFile {
  const char* name;
  bool oversized;  // else: no read permission
};

void PrintTo(const UnusableFile& f, std::ostream* os) { *os << f.name; }

class SettingsUnusableFile : public SettingsFile, public ::testing::WithParamInterface<UnusableFile> {};

TEST_P(SettingsUnusableFile, KeptAsBackupBeforeTheFirstWrite) {
  const bool oversized = GetParam().oversized;
  if (!oversized && ::geteuid() == 0) GTEST_SKIP() << "root reads files whatever their permissions";
  // 2 << 20 is 2,097,152 filler characters, which puts the file past the size that Load accepts.
  // The other content is valid, so only its permissions can make that load fail.
  const std::string original = oversized ? kHead + std::string(2 << 20, '#') + "\n" : kHead + "Volume=7\n";
  WriteBytes(path_, original);
  if (!oversized) fs::permissions(path_, fs::perms::none);

  Settings settings(MakeFileStorage(path_.string()));
  EXPECT_FALSE(settings.Load());
  EXPECT_TRUE(settings.All().empty());
  ASSERT_EQ(Debug::Warnings().size(), 1u);
  EXPECT_THAT(Debug::Warnings()[0], HasSubstr(path_.string()));

  settings.SetInt("Music", 2);
  EXPECT_EQ(Debug::Warnings().size(), 1u);
  const fs::path bad = Sibling(path_, ".bad");
  // The backup may have kept the original's lack of read permission, so the test grants itself
  // access before comparing bytes.
  fs::permissions(bad, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(ReadBytes(bad), original);
  // Volume=7 from the unreadable file must not appear: the new file holds only what was set after
  // the failed load.
  EXPECT_EQ(Reread(path_), (Values{{"Music", 2}}));
}

INSTANTIATE_TEST_SUITE_P(Files, SettingsUnusableFile,
                         ::testing::Values(UnusableFile{"Oversized", true}, UnusableFile{"NoReadPermission", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsFile, FailedBackupLeavesTheOriginalInPlace) {
  const std::string original = kHead + "Music=3\nnot a line\n";
  WriteBytes(path_, original);
  // The entry inside makes .bad a directory that is not empty, so neither a rename nor a plain
  // remove can clear it.
  fs::create_directories(Sibling(path_, ".bad") / "in the way");  // .bad cannot be written

  Settings settings(MakeFileStorage(path_.string()));
  settings.Load();
  settings.SetInt("Volume", 5);
  settings.SetInt("Level", 1);
  EXPECT_EQ(settings.GetInt("Volume"), 5);
  // Without a backup, the damaged file is the only copy of its contents, so both saves must leave
  // it alone.
  EXPECT_EQ(ReadBytes(path_), original);
  EXPECT_EQ(Debug::Warnings().size(), 2u);  // the unreadable line, then the one failed save
}

// ---- writing ------------------------------------------------------------------------------------

TEST_F(SettingsFile, WritesAtomicallyIntoNewDirectoriesAndReadsBack) {
  const fs::path path = dir_ / "data" / "tinkerlab" / "settings.txt";
  // 64 characters is the longest key accepted; the invalid keys below include one of 65.
  const std::string longKey(64, 'k');
  Settings settings(MakeFileStorage(path.string()));
  settings.Load();
  settings.SetInt("Volume", 7);
  settings.SetInt("Music", -3);
  settings.SetInt(longKey, INT_MAX);
  settings.SetInt("!#~", INT_MIN);
  settings.DeleteKey("Volume");

  // Entries are sorted by byte value, not by the order they were set: '!' is 0x21, 'M' is 0x4D and
  // 'k' is 0x6B. Volume was saved first, so its absence shows that deleting a key is written out
  // too.
  EXPECT_EQ(ReadBytes(path), kHead + "!#~=-2147483648\nMusic=-3\n" + longKey + "=2147483647\n");
  EXPECT_FALSE(fs::exists(Sibling(path, ".tmp")));
  EXPECT_FALSE(fs::exists(Sibling(path, ".bad"))) << "a clean file needs no backup";
  EXPECT_EQ(Reread(path), settings.All());
  EXPECT_EQ(Debug::Warnings().size(), 1u);  // only the first-launch notice
}

TEST_F(SettingsFile, UnwritableStoreKeepsValuesInMemoryAndRetries) {
  // Permission bits do not stop root; there a regular file in place of the parent directory does.
  const bool root = ::geteuid() == 0;
  const fs::path parent = dir_ / "store";
  const fs::path path = parent / "settings.txt";
  if (root) {
    WriteBytes(parent, "a file where the directory should be");
  } else {
    fs::create_directory(parent);
    // Read and execute allow lookups in the directory but not the creation of files, so each save
    // fails.
    fs::permissions(parent, fs::perms::owner_read | fs::perms::owner_exec);
  }

  Settings settings(MakeFileStorage(path.string()));
  settings.Load();
  // Drops the warning from loading, so that the count below covers failed saves only.
  Debug::Clear();
  settings.SetInt("Volume", 7);
  settings.SetInt("Music", 2);
  settings.DeleteKey("Music");
  settings.SetInt("Stars", 3);
  EXPECT_EQ(settings.All(), (Values{{"Volume", 7}, {"Stars", 3}}));
  // Four changes fail to save but only the first one warns.
  ASSERT_EQ(Debug::Warnings().size(), 1u);
  EXPECT_THAT(Debug::Warnings()[0], HasSubstr(path.string()));

  if (root) {
    // This leaves no parent directory at all, so under root the retry also has to create it.
    fs::remove(parent);
  } else {
    fs::permissions(parent, fs::perms::owner_all);
  }
  // An unchanged value still saves: the earlier writes never reached the store.
  settings.SetInt("Volume", 7);
  // Stars is stored as well, although only Volume was set again: a save writes the whole set.
  EXPECT_EQ(Reread(path), (Values{{"Volume", 7}, {"Stars", 3}}));
  EXPECT_FALSE(fs::exists(Sibling(path, ".tmp")));
  EXPECT_EQ(Debug::Warnings().size(), 1u);
}

// ---- keys and values ----------------------------------------------------------------------------

class SettingsInvalidKey : public SettingsFile, public ::testing::WithParamInterface<std::string> {};

TEST_P(SettingsInvalidKey, IsIgnoredWithAWarning) {
  Settings settings(MakeFileStorage(path_.string()));
  settings.Load();
  Debug::Clear();
  settings.SetInt(GetParam(), 5);
  EXPECT_FALSE(settings.HasKey(GetParam()));
  EXPECT_TRUE(settings.All().empty());
  EXPECT_EQ(Debug::Warnings().size(), 1u);
  // A rejected key must not trigger a save, and loading a missing file does not create it.
  EXPECT_FALSE(fs::exists(path_));
}

// The s suffix keeps the full length of "nul\0key"; as a C string it would end at "nul", which is
// a valid key.
INSTANTIATE_TEST_SUITE_P(Keys, SettingsInvalidKey,
                         ::testing::Values(""s, std::string(65, 'k'), "two words"s, "a=b"s, "tab\tkey"s, "line\nbreak"s,
                                           "caf\xc3\xa9"s, "nul\0key"s, "\x7f"s));

struct ValueText {
  const char* text;
  std::optional<int> value;  // nullopt: the line is unreadable
};

void PrintTo(const ValueText& v, std::ostream* os) { *os << "K=" << v.text; }

class SettingsValueText : public SettingsFile, public ::testing::WithParamInterface<ValueText> {};

TEST_P(SettingsValueText, ReadsDecimalIntsOnly) {
  WriteBytes(path_, kHead + "K=" + GetParam().text + "\n");
  Settings settings(MakeFileStorage(path_.string()));
  // K is the only entry, so one unreadable value decides both the result of Load and whether the
  // key exists.
  EXPECT_EQ(settings.Load(), GetParam().value.has_value());
  EXPECT_EQ(settings.HasKey("K"), GetParam().value.has_value());
  if (GetParam().value) {
    EXPECT_EQ(settings.GetInt("K"), *GetParam().value);
  }
}

// Leading zeros stay decimal, so "007" is 7. One step past either int limit is rejected, not
// clamped or wrapped. Text that strtol would accept in part, such as "12abc", or after skipping a
// space, is unreadable here.
INSTANTIATE_TEST_SUITE_P(Values, SettingsValueText,
                         ::testing::Values(ValueText{"0", 0}, ValueText{"-17", -17}, ValueText{"007", 7},
                                           ValueText{"2147483647", INT_MAX}, ValueText{"-2147483648", INT_MIN},
                                           ValueText{"2147483648", {}}, ValueText{"-2147483649", {}}, ValueText{"", {}},
                                           ValueText{"+5", {}}, ValueText{" 5", {}}, ValueText{"5 ", {}},
                                           ValueText{"1.5", {}}, ValueText{"0x10", {}}, ValueText{"12abc", {}},
                                           ValueText{"-", {}}));

// ---- where the file lives -----------------------------------------------------------------------

struct PathEnv {
  const char* xdgDataHome;  // nullptr: unset
  const char* home;
  const char* expected;
};

void PrintTo(const PathEnv& e, std::ostream* os) {
  *os << "XDG_DATA_HOME=" << (e.xdgDataHome ? e.xdgDataHome : "(unset)") << " HOME=" << (e.home ? e.home : "(unset)");
}

// Environment variables belong to the process, so both are saved before each case and put back
// after it. No file is touched; only the computed path is checked.
class SettingsDefaultPath : public ::testing::TestWithParam<PathEnv> {
 protected:
  void SetUp() override {
    Save("XDG_DATA_HOME", savedXdg_);
    Save("HOME", savedHome_);
  }
  void TearDown() override {
    Restore("XDG_DATA_HOME", savedXdg_);
    Restore("HOME", savedHome_);
  }
  // nullptr removes the variable, while "" sets it to an empty value; the cases below need both
  // states.
  static void Set(const char* name, const char* value) {
    if (value) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }

 private:
  // The value is copied because a later setenv may invalidate the pointer from getenv. A variable
  // that was unset stays nullopt, so Restore unsets it again.
  static void Save(const char* name, std::optional<std::string>& saved) {
    if (const char* v = std::getenv(name)) saved = v;
  }
  static void Restore(const char* name, const std::optional<std::string>& saved) {
    Set(name, saved ? saved->c_str() : nullptr);
  }
  std::optional<std::string> savedXdg_, savedHome_;
};

TEST_P(SettingsDefaultPath, FollowsTheDataDirectoryRules) {
  Set("XDG_DATA_HOME", GetParam().xdgDataHome);
  Set("HOME", GetParam().home);
  EXPECT_EQ(Settings::DefaultPath(), GetParam().expected);
}

// An absolute XDG_DATA_HOME wins, with or without a trailing slash. An empty or relative one
// counts as unset, so "relative/data" falls back to .local/share under HOME. With HOME unset or
// empty as well, the path is a file in the working directory.
INSTANTIATE_TEST_SUITE_P(
    Env, SettingsDefaultPath,
    ::testing::Values(PathEnv{"/data/kid", "/home/kid", "/data/kid/tinkerlab/settings.txt"},
                      PathEnv{"/data/kid/", "/home/kid", "/data/kid/tinkerlab/settings.txt"},
                      PathEnv{nullptr, "/home/kid", "/home/kid/.local/share/tinkerlab/settings.txt"},
                      PathEnv{"", "/home/kid", "/home/kid/.local/share/tinkerlab/settings.txt"},
                      PathEnv{"relative/data", "/home/kid", "/home/kid/.local/share/tinkerlab/settings.txt"},
                      PathEnv{nullptr, nullptr, "./tinkerlab-settings.txt"},
                      PathEnv{nullptr, "", "./tinkerlab-settings.txt"}));

}  // namespace
}  // namespace tl
