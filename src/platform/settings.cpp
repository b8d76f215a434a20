// Settings kept as INI text: IniFile reads and writes one file (sections of key=value lines,
// UTF-8), IniSettingsStore keeps one such file per application in the user's configuration
// folder, MemorySettingsStore keeps the same triples in memory.
#include "platform/settings.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>

#include "platform/com_error.h"
#include "platform/dictionary.h"

namespace pelmora::platform {

namespace {

// Strips spaces, tabs and carriage returns from both ends, so a CRLF file reads like an LF one. An
// all-blank text gives an empty view, for example " \t\r" becomes "".
std::string_view Trim(std::string_view text) {
  size_t begin = text.find_first_not_of(" \t\r");
  if (begin == std::string_view::npos) return {};
  size_t end = text.find_last_not_of(" \t\r");
  return text.substr(begin, end - begin + 1);
}

// Every section and key lookup in this file goes through here, so a section found on load is the
// same one Set and Get find.
bool SameName(std::string_view a, std::string_view b) { return SameKey(a, b); }

// A section name, key or value that the INI line format cannot carry back unchanged.
void RequireStorable(std::string_view what, std::string_view text, bool is_value) {
  // A carriage return or line feed would split the entry into separate lines when it is read back,
  // so names and values alike reject them.
  bool bad = text.find_first_of("\r\n") != std::string_view::npos;
  // Names must also survive Load. It trims outer blanks, splits at the first '=', ends a header at
  // the first ']', and skips lines starting with ';' or '#'. Values only need the line-break
  // check, because Save quotes outer blanks.
  if (!is_value) {
    bad = bad || Trim(text) != text || text.find_first_of("=[]") != std::string_view::npos ||
          text.starts_with(';') || text.starts_with('#');
  }
  if (bad) {
    Raise(err::kInvalidCall, "Invalid procedure call: the setting " + std::string(what) + " \"" +
                                 std::string(text) + "\" cannot be stored in a settings file");
  }
}

// Application names become file names; anything outside a plain name is replaced.
std::string FileNameFor(std::string_view app) {
  // Keeps ASCII letters, digits, '_', '-', '.' and every byte from 0x80 up, so UTF-8 names pass
  // through byte for byte. Anything else becomes '_'; for example "My App/2" becomes "My_App_2".
  std::string name;
  for (char c : app) {
    bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                 c == '_' || c == '-' || c == '.' || static_cast<unsigned char>(c) >= 0x80;
    name.push_back(plain ? c : '_');
  }
  // An empty name or one made only of dots would name the folder or its parent, so '_' is put in
  // front. For example ".." becomes "_...ini" and "" becomes "_.ini".
  if (name.empty() || name.find_first_not_of('.') == std::string::npos) name = "_" + name;
  return name + ".ini";
}

}  // namespace

std::filesystem::path UserConfigFolder() {
  // Tried in order: XDG_CONFIG_HOME only when it is an absolute path, then a non-empty HOME, then
  // the home folder from the password database, and last the temporary folder.
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg != nullptr && xdg[0] == '/') return std::filesystem::path(xdg) / "pelmora";
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] != '\0') {
    return std::filesystem::path(home) / ".config" / "pelmora";
  }
  if (const passwd* entry = getpwuid(getuid()); entry != nullptr && entry->pw_dir != nullptr) {
    return std::filesystem::path(entry->pw_dir) / ".config" / "pelmora";
  }
  return std::filesystem::temp_directory_path() / "pelmora-config";
}

IniFile::IniFile(std::filesystem::path path) : path_(std::move(path)) {}

// Clearing first makes a reload replace everything. A missing or unreadable file leaves no
// sections, so every Get answers its fallback.
void IniFile::Load() {
  sections_.clear();
  std::ifstream in(path_, std::ios::binary);
  if (!in) return;
  std::string line;
  Section* current = nullptr;
  bool first_line = true;
  while (std::getline(in, line)) {
    std::string_view text(line);
    // The byte-order mark is only looked for at the very start of the file.
    if (first_line && text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);  // UTF-8 mark
    first_line = false;
    text = Trim(text);
    if (text.empty() || text.starts_with(';') || text.starts_with('#')) continue;
    if (text.starts_with('[')) {
      size_t close = text.find(']');
      // A line such as "[abc" is skipped, and the keys after it stay in the previous section.
      if (close == std::string_view::npos) continue;  // not a header; ignored as the host does
      // Text after the ']' is ignored. A repeated header finds the earlier section, so both blocks
      // merge into one.
      std::string_view name = Trim(text.substr(1, close - 1));
      current = FindSection(name);
      if (current == nullptr) {
        sections_.push_back(Section{std::string(name), {}});
        // The pointer is taken only after push_back, which may move the sections; no other pointer
        // into sections_ is held across it.
        current = &sections_.back();
      }
      continue;
    }
    size_t equals = text.find('=');
    if (equals == std::string_view::npos) continue;
    // Keys before the first header go to the nameless section, which Save writes first without a
    // header.
    if (current == nullptr) {
      // Lines before any header belong to a nameless section.
      current = FindSection("");
      if (current == nullptr) {
        sections_.push_back(Section{"", {}});
        current = &sections_.back();
      }
    }
    // Only the first '=' splits the line, so "a = x=1" gives key "a" and value "x=1".
    std::string_view key = Trim(text.substr(0, equals));
    std::string_view value = Trim(text.substr(equals + 1));
    // Quotes around a value keep its outer blanks; they are not part of it.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
      value = value.substr(1, value.size() - 2);
    }
    // A key repeated within a section keeps its first position and takes the last value read.
    bool replaced = false;
    for (auto& entry : current->entries) {
      if (SameName(entry.first, key)) {
        entry.second = std::string(value);
        replaced = true;
        break;
      }
    }
    if (!replaced) current->entries.emplace_back(std::string(key), std::string(value));
  }
}

void IniFile::Save() const {
  std::ostringstream out;
  bool first = true;
  for (const Section& section : sections_) {
    // The nameless section is left out when it has no entries, so no stray blank line or header is
    // written.
    if (section.name.empty() && section.entries.empty()) continue;
    if (!first) out << "\n";
    first = false;
    // A nameless section written after others gets "[]". On reload that header trims to the name
    // "", so it finds the nameless section again.
    if (!section.name.empty() || &section != &sections_.front())
      out << "[" << section.name << "]\n";
    for (const auto& [key, value] : section.entries) {
      // Quotes are added when Load would otherwise change the value: outer blanks would be trimmed
      // and an outer quote pair stripped. For example `"a"` is written as `""a""` and reads back
      // as `"a"`.
      bool quote = Trim(value) != value ||
                   (value.size() >= 2 && value.front() == '"' && value.back() == '"');
      out << key << "=" << (quote ? "\"" + value + "\"" : value) << "\n";
    }
  }
  std::string content = out.str();

  auto fail = [&](const std::string& why) {
    Raise(err::kPathFileAccess,
          "Path/File access error: cannot write " + path_.string() + " (" + why + ")");
  };
  std::error_code ec;
  if (path_.has_parent_path()) {
    // The configuration folder is created on the first write.
    std::filesystem::create_directories(path_.parent_path(), ec);
    if (ec) fail(ec.message());
  }
  std::filesystem::path temporary = path_;
  temporary += ".tmp" + std::to_string(getpid());
  {
    std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
    if (!file) fail("cannot create " + temporary.string());
    file << content;
    // The flush makes a full disk or write error show on the stream. In that case the temporary
    // file is removed and the old file is left as it was.
    file.flush();
    if (!file) {
      file.close();
      std::filesystem::remove(temporary, ec);
      fail("the write did not complete");
    }
  }
  // Source and target are in the same folder, so the rename swaps the old file for the new one in
  // one step.
  std::filesystem::rename(temporary, path_, ec);
  if (ec) {
    std::error_code ignored;
    // The rename error is the one reported; a failure to clean up is ignored.
    std::filesystem::remove(temporary, ignored);
    fail(ec.message());
  }
}

IniFile::Section* IniFile::FindSection(std::string_view name) {
  for (Section& section : sections_) {
    if (SameName(section.name, name)) return &section;
  }
  return nullptr;
}

const IniFile::Section* IniFile::FindSection(std::string_view name) const {
  for (const Section& section : sections_) {
    if (SameName(section.name, name)) return &section;
  }
  return nullptr;
}

std::string IniFile::Get(std::string_view section, std::string_view key,
                         std::string_view fallback) const {
  if (const Section* found = FindSection(section)) {
    for (const auto& entry : found->entries) {
      if (SameName(entry.first, key)) return entry.second;
    }
  }
  return std::string(fallback);
}

void IniFile::Set(std::string_view section, std::string_view key, std::string_view value) {
  // All checks run before anything changes, so a rejected call leaves the file untouched. An empty
  // section name is allowed and means the nameless section.
  RequireStorable("section", section, false);
  RequireStorable("key", key, false);
  if (key.empty()) {
    Raise(err::kInvalidCall, "Invalid procedure call: a setting needs a key name");
  }
  RequireStorable("value", value, true);
  Section* found = FindSection(section);
  if (found == nullptr) {
    // A new section goes to the end and is written last.
    sections_.push_back(Section{std::string(section), {}});
    found = &sections_.back();
  }
  for (auto& entry : found->entries) {
    if (SameName(entry.first, key)) {
      entry.second = std::string(value);
      return;
    }
  }
  found->entries.emplace_back(std::string(key), std::string(value));
}

IniSettingsStore::IniSettingsStore(std::filesystem::path folder) : folder_(std::move(folder)) {}

IniFile& IniSettingsStore::FileFor(std::string_view app) {
  // The cache is keyed by the folded name, so application names that differ only in letter case
  // share one file. That file is read from disk once, on first use.
  std::string folded = FoldKey(app);
  auto it = files_.find(folded);
  if (it == files_.end()) {
    it = files_.emplace(folded, IniFile(folder_ / FileNameFor(folded))).first;
    it->second.Load();
  }
  return it->second;
}

std::string IniSettingsStore::GetSetting(std::string_view app, std::string_view section,
                                         std::string_view key, std::string_view fallback) {
  return FileFor(app).Get(section, key, fallback);
}

void IniSettingsStore::SaveSetting(std::string_view app, std::string_view section,
                                   std::string_view key, std::string_view value) {
  // Set raises before Save when a name cannot be stored, so nothing is written. Each successful
  // call rewrites the whole file.
  IniFile& file = FileFor(app);
  file.Set(section, key, value);
  file.Save();
}

std::string MemorySettingsStore::GetSetting(std::string_view app, std::string_view section,
                                            std::string_view key, std::string_view fallback) {
  // The three folded names joined by line feeds form one map key, so lookups ignore letter case as
  // the file store does.
  auto it = values_.find(FoldKey(app) + "\n" + FoldKey(section) + "\n" + FoldKey(key));
  return it == values_.end() ? std::string(fallback) : it->second;
}

void MemorySettingsStore::SaveSetting(std::string_view app, std::string_view section,
                                      std::string_view key, std::string_view value) {
  values_[FoldKey(app) + "\n" + FoldKey(section) + "\n" + FoldKey(key)] = std::string(value);
}

}  // namespace pelmora::platform
