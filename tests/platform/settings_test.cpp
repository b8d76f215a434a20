// Settings: INI files round trip through a temporary folder, the per-application store, the
// in-memory store and the choice of the user's configuration folder.
#include "platform/settings.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>

#include "error_matchers.h"

namespace pelmora::platform {
namespace {

namespace fs = std::filesystem;

// Each test gets its own folder under the gtest temporary directory, named from the process id and
// the test name. It is removed before the test, in case an earlier run left it behind, and again
// afterwards.
class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    folder_ = fs::path(::testing::TempDir()) /
              ("pelmora-settings-" + std::to_string(getpid()) + "-" + info->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  // Binary mode, so line endings compare byte for byte.
  static std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // Binary mode writes the text exactly as given, including \r\n and the byte-order mark.
  static void WriteFile(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
  }

  fs::path folder_;
};

// After Save and Load, values with '=', surrounding blanks, quotes, non-ASCII text or nothing at
// all come back unchanged. Section and key lookups ignore letter case, and a missing key or
// section gives the fallback.
TEST_F(SettingsTest, IniFileRoundTrip) {
  IniFile file(folder_ / "widths.ini");
  file.Set("Shortage", "Col1", "1200");
  file.Set("Shortage", "Col2", "=a=b=");
  file.Set("显示", "标题", "应收单据");
  file.Set("Shortage", "Padded", "  two blanks  ");
  file.Set("Shortage", "Quoted", "\"q\"");
  file.Set("Empty", "Key", "");
  file.Save();

  IniFile again(folder_ / "widths.ini");
  again.Load();
  EXPECT_EQ(again.Get("shortage", "COL1", "?"), "1200");
  EXPECT_EQ(again.Get("Shortage", "Col2", "?"), "=a=b=");
  EXPECT_EQ(again.Get("显示", "标题", "?"), "应收单据");
  EXPECT_EQ(again.Get("Shortage", "Padded", "?"), "  two blanks  ");
  EXPECT_EQ(again.Get("Shortage", "Quoted", "?"), "\"q\"");
  EXPECT_EQ(again.Get("Empty", "Key", "?"), "");
  EXPECT_EQ(again.Get("Shortage", "Missing", "fallback"), "fallback");
  EXPECT_EQ(again.Get("NoSection", "Col1", "fallback"), "fallback");
}

// A second Set that differs only in case replaces the value but keeps the first spelling of
// section and key. Saved lines carry no blanks around '='.
TEST_F(SettingsTest, SetReplacesWithoutRegardToCase) {
  IniFile file(folder_ / "a.ini");
  file.Set("Options", "AutoList", "0");
  file.Set("OPTIONS", "autolist", "1");
  file.Save();
  EXPECT_EQ(ReadFile(folder_ / "a.ini"), "[Options]\nAutoList=1\n");
}

// Per the expected values, the leading UTF-8 mark is skipped, \r\n is accepted, blanks around
// names and values are trimmed, and ';' and '#' lines and lines without '=' are ignored. A key
// before any section lands in section "". "[broken" opens no section, so width=16 still belongs to
// Grid and overrides 15.
TEST_F(SettingsTest, ReadsHandWrittenFiles) {
  WriteFile(folder_ / "hand.ini",
            "\xEF\xBB\xBF"
            "top = level\r\n; a comment\r\n# another\r\n[ Grid ]\r\n"
            " Width = 15 \r\nnot a setting\r\n[broken\r\nwidth=16\r\n");
  IniFile file(folder_ / "hand.ini");
  file.Load();
  EXPECT_EQ(file.Get("", "top", "?"), "level");
  EXPECT_EQ(file.Get("grid", "width", "?"), "16");  // the later line wins
}

// Loading a path that does not exist raises nothing and leaves the file empty; Save then creates
// the missing folder.
TEST_F(SettingsTest, MissingFileReadsAsEmpty) {
  IniFile file(folder_ / "none" / "missing.ini");
  file.Load();
  EXPECT_EQ(file.Get("a", "b", "fallback"), "fallback");
  file.Set("a", "b", "c");
  file.Save();  // creates the folder
  EXPECT_TRUE(fs::exists(folder_ / "none" / "missing.ini"));
}

// After two saves the folder holds only a.ini with the second value, so nothing else written while
// saving remains.
TEST_F(SettingsTest, SaveLeavesNoTemporaryFile) {
  IniFile file(folder_ / "a.ini");
  file.Set("s", "k", "v");
  file.Save();
  file.Set("s", "k", "w");
  file.Save();
  int files = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder_)) ++files;
  EXPECT_EQ(files, 1);
  EXPECT_EQ(ReadFile(folder_ / "a.ini"), "[s]\nk=w\n");
}

// The intended parent is a plain file, so Save cannot create the folder; it raises kPathFileAccess
// with the file name in the description.
TEST_F(SettingsTest, UnwritablePathRaises75) {
  WriteFile(folder_ / "plain", "x");
  IniFile file(folder_ / "plain" / "a.ini");  // its folder is a file
  file.Set("s", "k", "v");
  ComError error = testing_support::CatchComError([&] { file.Save(); });
  EXPECT_EQ(error.number(), err::kPathFileAccess);
  EXPECT_NE(error.description().find("a.ini"), std::string::npos);
}

// Refused: a newline in a value, '=' in a key, ']' in a section, an empty key and a key starting
// with a blank. Each is text that the saved lines, as Load reads them, could not carry back
// unchanged.
TEST_F(SettingsTest, TextTheFileCannotHoldIsRefused) {
  IniFile file(folder_ / "a.ini");
  EXPECT_COM_ERROR(file.Set("s", "k", "two\nlines"), err::kInvalidCall);
  EXPECT_COM_ERROR(file.Set("s", "k=x", "v"), err::kInvalidCall);
  EXPECT_COM_ERROR(file.Set("s]", "k", "v"), err::kInvalidCall);
  EXPECT_COM_ERROR(file.Set("s", "", "v"), err::kInvalidCall);
  EXPECT_COM_ERROR(file.Set("s", " k", "v"), err::kInvalidCall);
}

// Each application gets its own file, named in lower case with ".ini". Both files exist once the
// store is gone, and a new store reads the values back. Application, section and key all ignore
// case.
TEST_F(SettingsTest, StoreWritesOneFilePerApplicationAtOnce) {
  {
    IniSettingsStore store(folder_);
    EXPECT_EQ(store.GetSetting("lgsarBill", "Options", "AutoList", "1"), "1");
    store.SaveSetting("lgsarBill", "Options", "AutoList", "0");
    store.SaveSetting("Other", "Options", "AutoList", "5");
    EXPECT_EQ(store.GetSetting("LGSARBILL", "options", "autolist", "1"), "0");
  }
  EXPECT_TRUE(fs::exists(folder_ / "lgsarbill.ini"));
  EXPECT_TRUE(fs::exists(folder_ / "other.ini"));
  IniSettingsStore reopened(folder_);
  EXPECT_EQ(reopened.GetSetting("lgsarBill", "Options", "AutoList", "1"), "0");
  EXPECT_EQ(reopened.GetSetting("other", "Options", "AutoList", "1"), "5");
}

// Neither "../outside" nor ".." may write outside the folder. No outside.ini appears in the
// parent, and exactly two files land in the folder.
TEST_F(SettingsTest, ApplicationNamesCannotEscapeTheFolder) {
  IniSettingsStore store(folder_);
  store.SaveSetting("../outside", "s", "k", "v");
  store.SaveSetting("..", "s", "k", "v");
  EXPECT_FALSE(fs::exists(folder_.parent_path() / "outside.ini"));
  int files = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder_)) ++files;
  EXPECT_EQ(files, 2);
}

// The same case-blind lookup and fallback, with no files involved.
TEST(MemorySettingsStoreTest, KeepsValuesWithoutRegardToCase) {
  MemorySettingsStore store;
  EXPECT_EQ(store.GetSetting("App", "S", "K", "fallback"), "fallback");
  store.SaveSetting("App", "S", "K", "v");
  EXPECT_EQ(store.GetSetting("app", "s", "k", "fallback"), "v");
  EXPECT_EQ(store.GetSetting("app", "s", "other", "fallback"), "fallback");
}

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
 public:
  // The old value is copied into a string before setenv runs, because the pointer getenv returned
  // may not stay valid once the variable changes. A null value unsets the variable.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  // Puts the earlier value back, or unsets the variable if it had none. name_ points to the
  // caller's string, which is a literal in these tests.
  ~ScopedEnv() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// An absolute XDG_CONFIG_HOME wins over HOME, with "pelmora" appended.
TEST(UserConfigFolderTest, PrefersXdgConfigHome) {
  ScopedEnv xdg("XDG_CONFIG_HOME", "/tmp/xdg-config");
  ScopedEnv home("HOME", "/home/someone");
  EXPECT_EQ(UserConfigFolder(), fs::path("/tmp/xdg-config/pelmora"));
}

// Without XDG_CONFIG_HOME, or with a relative one, the folder is HOME/.config/pelmora. Each inner
// scope restores XDG_CONFIG_HOME when it ends.
TEST(UserConfigFolderTest, FallsBackToHomeConfig) {
  ScopedEnv home("HOME", "/home/someone");
  {
    ScopedEnv xdg("XDG_CONFIG_HOME", nullptr);
    EXPECT_EQ(UserConfigFolder(), fs::path("/home/someone/.config/pelmora"));
  }
  {
    ScopedEnv xdg("XDG_CONFIG_HOME", "relative/path");  // not absolute: ignored
    EXPECT_EQ(UserConfigFolder(), fs::path("/home/someone/.config/pelmora"));
  }
}

}  // namespace
}  // namespace pelmora::platform
