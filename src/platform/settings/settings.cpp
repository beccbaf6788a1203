// Stored settings: parses and writes the "KEY=VALUE" text, and the file and memory stores it lives in.
// Reading keeps every line that parses; writing goes through "<path>.tmp", fsync and rename.
#include "platform/settings/settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "platform/core/log.h"

namespace tl {
namespace {

constexpr std::string_view kHeader = "# tinkerlab settings 1";
constexpr size_t kMaxKeyLength = 64;
// A settings file is a few hundred bytes; anything far larger is not ours and is not read into memory.
constexpr off_t kMaxFileBytes = 1 << 20;

void SetError(std::string* error, std::string message) {
  if (error) *error = std::move(message);
}

std::string ErrnoText(const std::string& what, const std::string& path) {
  return what + " " + path + ": " + std::strerror(errno);
}

// 1 to 64 printable ASCII characters, no '=' and no whitespace.
bool ValidKey(std::string_view key) {
  if (key.empty() || key.size() > kMaxKeyLength) return false;
  for (char c : key) {
    if (c <= ' ' || c > '~' || c == '=') return false;
  }
  return true;
}

// The key as a warning can show it: control and non-ASCII bytes escaped, long keys cut.
std::string Printable(std::string_view key) {
  std::string out;
  for (unsigned char c : key.substr(0, 80)) {
    if (c >= ' ' && c <= '~') {
      out += static_cast<char>(c);
    } else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02x", c);
      out += buf;
    }
  }
  if (key.size() > 80) out += "...";
  return out;
}

// "KEY=VALUE" with a valid key and a decimal int (optional '-', no spaces, no '+').
bool ParseEntry(std::string_view line, std::string_view* key, int* value) {
  const size_t eq = line.find('=');
  if (eq == std::string_view::npos) return false;
  *key = line.substr(0, eq);
  const std::string_view digits = line.substr(eq + 1);
  if (!ValidKey(*key) || digits.empty()) return false;
  const char* end = digits.data() + digits.size();
  const auto [ptr, ec] = std::from_chars(digits.data(), end, *value);
  return ec == std::errc() && ptr == end;
}

// ---- file store ---------------------------------------------------------------------------------

// Creates or truncates `path`, writes all of `text` and flushes it to the disk.
bool WriteSynced(const std::string& path, const std::string& text, std::string* error) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    SetError(error, ErrnoText("cannot create", path));
    return false;
  }
  const char* data = text.data();
  size_t left = text.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, data, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      SetError(error, ErrnoText("cannot write", path));
      ::close(fd);
      return false;
    }
    data += n;
    left -= static_cast<size_t>(n);
  }
  if (::fsync(fd) != 0) {
    SetError(error, ErrnoText("cannot flush", path));
    ::close(fd);
    return false;
  }
  if (::close(fd) != 0) {
    SetError(error, ErrnoText("cannot close", path));
    return false;
  }
  return true;
}

// Makes a finished rename survive a power cut; a failure here loses nothing already written.
void SyncDirectoryOf(const std::string& path) {
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  const int fd = ::open(parent.empty() ? "." : parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// Writes `text` to "<path>.tmp", then renames it over `path`: readers see the old or the new file,
// never half of one. `beforeRename` runs once the new text is safely on disk.
template <typename BeforeRename>
bool WriteAtomically(const std::string& path, const std::string& text, std::string* error, BeforeRename beforeRename) {
  const std::string tmp = path + ".tmp";
  if (!WriteSynced(tmp, text, error) || !beforeRename(error)) {
    ::unlink(tmp.c_str());
    return false;
  }
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    SetError(error, ErrnoText("cannot replace", path));
    ::unlink(tmp.c_str());
    return false;
  }
  SyncDirectoryOf(path);
  return true;
}

// Keeps the file at `path` as `bad` (replacing an older one). A hard link leaves `path` in place
// until the new file is renamed over it; where links are not allowed the file is moved instead.
bool KeepAside(const std::string& path, const std::string& bad, std::string* error) {
  if (::unlink(bad.c_str()) != 0 && errno != ENOENT) {
    SetError(error, ErrnoText("cannot replace", bad));
    return false;
  }
  if (::link(path.c_str(), bad.c_str()) == 0 || errno == ENOENT) return true;
  if (::rename(path.c_str(), bad.c_str()) == 0) return true;
  SetError(error, ErrnoText("cannot keep a copy of", path));
  return false;
}

class FileStorage final : public SettingsStorage {
 public:
  explicit FileStorage(std::string path) : path_(std::move(path)) {}

  std::string Describe() const override { return path_; }

  std::optional<std::string> Read(std::string* error) override {
    moveAside_ = false;
    struct stat st {};
    if (::stat(path_.c_str(), &st) != 0) {
      if (errno == ENOENT || errno == ENOTDIR) return std::nullopt;  // nothing stored yet
      SetError(error, std::strerror(errno));
      return std::nullopt;
    }
    if (S_ISDIR(st.st_mode)) {
      SetError(error, "it is a directory");
      return std::nullopt;
    }
    if (!S_ISREG(st.st_mode)) {
      SetError(error, "it is not a regular file");
      return std::nullopt;
    }
    // From here on a file exists that we cannot use: it is kept as .bad before the first write.
    if (st.st_size > kMaxFileBytes) {
      SetError(error, "it is larger than a settings file can be");
      moveAside_ = true;
      return std::nullopt;
    }
    const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      SetError(error, std::strerror(errno));
      moveAside_ = true;
      return std::nullopt;
    }
    std::string text;
    char buf[4096];
    for (;;) {
      const ssize_t n = ::read(fd, buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        SetError(error, std::strerror(errno));
        ::close(fd);
        moveAside_ = true;
        return std::nullopt;
      }
      if (n == 0) break;
      text.append(buf, static_cast<size_t>(n));
      if (text.size() > static_cast<size_t>(kMaxFileBytes)) {
        SetError(error, "it is larger than a settings file can be");
        ::close(fd);
        moveAside_ = true;
        return std::nullopt;
      }
    }
    ::close(fd);
    return text;
  }

  bool Write(const std::string& text, std::string* error) override {
    const std::filesystem::path parent = std::filesystem::path(path_).parent_path();
    if (!parent.empty()) {
      std::error_code ec;  // a failure shows up below, when the temporary file cannot be created
      std::filesystem::create_directories(parent, ec);
    }
    const bool ok = WriteAtomically(
        path_, text, error, [this](std::string* err) { return !moveAside_ || KeepAside(path_, path_ + ".bad", err); });
    if (ok) moveAside_ = false;
    return ok;
  }

  bool Backup(const std::string& original, std::string* error) override {
    return WriteAtomically(path_ + ".bad", original, error, [](std::string*) { return true; });
  }

 private:
  std::string path_;
  bool moveAside_ = false;  // the file exists but could not be read
};

class MemoryStorage final : public SettingsStorage {
 public:
  std::string Describe() const override { return "in-memory settings"; }
  bool Persistent() const override { return false; }
  std::optional<std::string> Read(std::string*) override { return text_; }
  bool Write(const std::string& text, std::string*) override {
    text_ = text;
    return true;
  }

 private:
  std::optional<std::string> text_;
};

}  // namespace

std::unique_ptr<SettingsStorage> MakeFileStorage(std::string path) {
  return std::make_unique<FileStorage>(std::move(path));
}

std::unique_ptr<SettingsStorage> MakeMemoryStorage() { return std::make_unique<MemoryStorage>(); }

// ---- settings -----------------------------------------------------------------------------------

Settings::Settings(std::unique_ptr<SettingsStorage> storage) : storage_(std::move(storage)) {}

bool Settings::Load() {
  values_.clear();
  keepOriginal_ = false;
  original_.clear();

  const std::string where = storage_->Describe();
  std::string error;
  const std::optional<std::string> text = storage_->Read(&error);
  if (!error.empty()) {
    Debug::Warn("settings: cannot read " + where + " (" + error + "); starting with defaults");
    return false;
  }
  if (!text) {
    if (storage_->Persistent())
      Debug::Warn("settings: " + where + " does not exist yet; starting with defaults (first launch)");
    return true;
  }

  // Every line ends with '\n': an unterminated last line is a cut-off write, and its value may be
  // cut short too, so it is not trusted. Blank lines and a trailing '\r' are tolerated.
  const std::string_view all = *text;
  int firstBad = all.empty() ? 1 : 0;
  int lineNumber = 0;
  for (size_t pos = 0; pos < all.size();) {
    ++lineNumber;
    const size_t newline = all.find('\n', pos);
    const bool terminated = newline != std::string_view::npos;
    std::string_view line = all.substr(pos, (terminated ? newline : all.size()) - pos);
    pos = terminated ? newline + 1 : all.size();
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

    bool good = terminated;
    if (lineNumber == 1 && line == kHeader) {
      // the version line
    } else if (line.empty() && lineNumber > 1) {
      // a blank line
    } else {
      std::string_view key;
      int value = 0;
      // A first line that is not the header marks the file as not ours, but its entry still counts.
      if (lineNumber == 1) good = false;
      if (ParseEntry(line, &key, &value) && terminated && values_.emplace(std::string(key), value).second) {
        // kept
      } else {
        good = false;
      }
    }
    if (!good && firstBad == 0) firstBad = lineNumber;
  }

  if (firstBad == 0) return true;
  keepOriginal_ = true;
  original_ = *text;
  Debug::Warn("settings: " + where + " line " + std::to_string(firstBad) + " is unreadable; kept the " +
              std::to_string(values_.size()) + (values_.size() == 1 ? " value" : " values") +
              " that read correctly (the original text is backed up before it is rewritten)");
  return false;
}

bool Settings::HasKey(const std::string& key) const { return values_.count(key) != 0; }

int Settings::GetInt(const std::string& key, int defaultValue) const {
  const auto it = values_.find(key);
  return it == values_.end() ? defaultValue : it->second;
}

void Settings::SetInt(const std::string& key, int value) {
  if (!ValidKey(key)) {
    Debug::Warn("settings: invalid key \"" + Printable(key) +
                "\" (1 to 64 printable characters, no '=' or spaces); ignored");
    return;
  }
  const auto [it, inserted] = values_.try_emplace(key, value);
  if (!inserted) {
    // Nothing changed and everything so far reached the store: no write. After a failed write every
    // call tries again.
    if (it->second == value && !writeWarned_) return;
    it->second = value;
  }
  Save();
}

void Settings::DeleteKey(const std::string& key) {
  if (values_.erase(key) == 0 && !writeWarned_) return;
  Save();
}

void Settings::Save() {
  std::string error;
  bool ok = true;
  if (keepOriginal_) {
    ok = storage_->Backup(original_, &error);
    if (ok) {
      keepOriginal_ = false;
      std::string().swap(original_);
    }
  }
  if (ok) {
    std::string text(kHeader);
    text += '\n';
    for (const auto& [key, value] : values_) {
      text += key;
      text += '=';
      text += std::to_string(value);
      text += '\n';
    }
    ok = storage_->Write(text, &error);
  }
  if (!ok && !writeWarned_) {
    writeWarned_ = true;
    Debug::Warn("settings: cannot save " + storage_->Describe() + " (" + error +
                "); keeping the values in memory and trying again on the next change");
  }
}

std::string Settings::DefaultPath() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // The XDG rules ignore a relative XDG_DATA_HOME.
  if (xdg && xdg[0] == '/') {
    std::string dir = xdg;
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    return dir + "/tinkerlab/settings.txt";
  }
  const char* home = std::getenv("HOME");
  if (home && home[0] != '\0') {
    std::string dir = home;
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    return dir + "/.local/share/tinkerlab/settings.txt";
  }
  return "./tinkerlab-settings.txt";
}

}  // namespace tl
