// Settings store: user options kept by application, section and key, the host's
// registry-style store. IniSettingsStore keeps one INI file per application in the user's
// configuration folder ($XDG_CONFIG_HOME/pelmora/, else ~/.config/pelmora/), never beside the
// program. IniFile is the plain INI helper for named files (the shortage list's column widths).
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace pelmora::platform {

class SettingsStore {
 public:
  virtual ~SettingsStore() = default;
  // The stored text, or `fallback` when the key is absent (not an error).
  virtual std::string GetSetting(std::string_view app, std::string_view section,
                                 std::string_view key, std::string_view fallback) = 0;
  virtual void SaveSetting(std::string_view app, std::string_view section, std::string_view key,
                           std::string_view value) = 0;
};

// The user's configuration folder for the product; created on first write.
std::filesystem::path UserConfigFolder();

// One INI file: [section] headers and key=value lines, UTF-8. Sections and keys are compared
// without regard to letter case. Reading a missing or unreadable file gives an empty file;
// Save writes a temporary file and renames it over the old one, so a crash never leaves half
// a file. A write failure raises ComError 75 naming the path.
class IniFile {
 public:
  explicit IniFile(std::filesystem::path path);
  const std::filesystem::path& path() const { return path_; }

  void Load();
  void Save() const;
  std::string Get(std::string_view section, std::string_view key, std::string_view fallback) const;
  void Set(std::string_view section, std::string_view key, std::string_view value);

 private:
  struct Section {
    std::string name;
    std::vector<std::pair<std::string, std::string>> entries;
  };
  Section* FindSection(std::string_view name);
  const Section* FindSection(std::string_view name) const;

  std::filesystem::path path_;
  std::vector<Section> sections_;
};

// Settings in `<folder>/<app>.ini`; each save is written through at once.
class IniSettingsStore : public SettingsStore {
 public:
  explicit IniSettingsStore(std::filesystem::path folder = UserConfigFolder());
  std::string GetSetting(std::string_view app, std::string_view section, std::string_view key,
                         std::string_view fallback) override;
  void SaveSetting(std::string_view app, std::string_view section, std::string_view key,
                   std::string_view value) override;

 private:
  IniFile& FileFor(std::string_view app);
  std::filesystem::path folder_;
  std::map<std::string, IniFile> files_;  // folded app name -> loaded file
};

// Settings held in memory (tests, and a host that wants no files).
class MemorySettingsStore : public SettingsStore {
 public:
  std::string GetSetting(std::string_view app, std::string_view section, std::string_view key,
                         std::string_view fallback) override;
  void SaveSetting(std::string_view app, std::string_view section, std::string_view key,
                   std::string_view value) override;

 private:
  std::map<std::string, std::string> values_;  // folded "app\nsection\nkey" -> value
};

}  // namespace pelmora::platform
