// The device's stored settings: integers by key, kept in a file that is rewritten atomically
// (a temporary file renamed into place) on every change.
// Faults never stop the game and never lose a value: an unreadable file gives one warning and
// defaults; a file that cannot be written keeps the values in memory and warns once.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

namespace tl {

// Where the settings text lives: a file on the desktop, localStorage in a browser, memory in tests.
class SettingsStorage {
 public:
  virtual ~SettingsStorage() = default;
  virtual std::string Describe() const = 0;  // for messages, e.g. the file's path
  // False for a store that starts empty by design (memory): its first launch is not worth a word.
  virtual bool Persistent() const { return true; }
  // nullopt: nothing stored yet (first launch). error is set when it exists but cannot be read.
  virtual std::optional<std::string> Read(std::string* error) = 0;
  virtual bool Write(const std::string& text, std::string* error) = 0;
  // Keeps a copy of unreadable stored text beside the store (a file's "<path>.bad") before it is
  // replaced by the cleaned set. Stores that cannot keep one return true.
  virtual bool Backup(const std::string& original, std::string* error) {
    (void)original, (void)error;
    return true;
  }
};

std::unique_ptr<SettingsStorage> MakeFileStorage(std::string path);
std::unique_ptr<SettingsStorage> MakeMemoryStorage();

class Settings {
 public:
  explicit Settings(std::unique_ptr<SettingsStorage> storage);
  // Reads the store. Returns false (after one warning) when it held something unreadable.
  bool Load();

  bool HasKey(const std::string& key) const;
  int GetInt(const std::string& key, int defaultValue = 0) const;
  void SetInt(const std::string& key, int value);  // stored at once
  void DeleteKey(const std::string& key);
  const std::map<std::string, int>& All() const { return values_; }

  // $XDG_DATA_HOME/tinkerlab/settings.txt, else ~/.local/share/tinkerlab/settings.txt,
  // else ./tinkerlab-settings.txt.
  static std::string DefaultPath();

 private:
  void Save();
  std::unique_ptr<SettingsStorage> storage_;
  std::map<std::string, int> values_;
  bool writeWarned_ = false;
  bool keepOriginal_ = false;  // the stored text was unreadable: back it up before the first write
  std::string original_;
};

}  // namespace tl
