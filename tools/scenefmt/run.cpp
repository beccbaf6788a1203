// The command line: which files, check or rewrite, and what is reported.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "tools/scenefmt/scenefmt.h"

namespace tl::scenefmt {
namespace {

namespace fs = std::filesystem;

// Reads all arguments first, so --check and --skip also apply to paths named before them. It then
// expands the inputs into a list of files, and passes each one through Format to be reported or
// rewritten. A file that cannot be read, parsed or written sets the status and the rest are still
// handled, while bad usage returns before any file is read.
constexpr const char* kUsage =
    "usage: scenefmt [--check] [--skip PATH]... FILE|DIR...\n"
    "  lays out JSON files (DIR: every *.json under it) in the house layout, in place\n"
    "  --check      change nothing; list the files not in the layout, exit 1 if there are any\n"
    "  --skip PATH  leave out this file, or everything under this directory\n"
    "  exit 2: bad JSON (file, line and column are named), unreadable files or bad usage\n";

bool ReadFile(const fs::path& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  // An empty file sets the fail bit on s, not on in, so the read succeeds with empty text and
  // Format reports the empty file.
  s << in.rdbuf();
  text = s.str();
  return !in.bad();
}

bool WriteFile(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  // Closing flushes the buffer, so a write that fails late, as on a full disk, still shows in
  // fail().
  out.close();
  return !out.fail();
}

bool Under(const fs::path& file, const fs::path& skip) {
  // Compares whole path elements: skipping a/b covers a/b/c.json but not a/bc.json.
  auto [s, f] = std::mismatch(skip.begin(), skip.end(), file.begin(), file.end());
  return s == skip.end();
}

}  // namespace

int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  bool check = false;
  std::vector<fs::path> skips;
  std::vector<fs::path> inputs;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--check") {
      check = true;
    } else if (args[i] == "--skip") {
      if (i + 1 >= args.size()) {
        err << "scenefmt: --skip needs a path\n" << kUsage;
        return 2;
      }
      skips.push_back(fs::weakly_canonical(args[++i]));
    } else if (args[i].starts_with("--")) {
      err << "scenefmt: unknown option " << args[i] << "\n" << kUsage;
      return 2;
    } else {
      inputs.emplace_back(args[i]);
    }
  }
  if (inputs.empty()) {
    err << kUsage;
    return 2;
  }

  int status = 0;
  std::vector<fs::path> files;
  for (const fs::path& input : inputs) {
    std::error_code ec;
    if (fs::is_directory(input, ec)) {
      std::vector<fs::path> found;
      for (const auto& entry : fs::recursive_directory_iterator(input, ec)) {
        if (entry.is_regular_file() && entry.path().extension() == ".json") found.push_back(entry.path());
      }
      // Directory iteration has no fixed order; sorting keeps the report the same from run to run.
      std::sort(found.begin(), found.end());
      files.insert(files.end(), found.begin(), found.end());
    } else if (fs::exists(input, ec)) {
      files.push_back(input);
    } else {
      err << input.string() << ": no such file or directory\n";
      status = 2;
    }
  }

  bool unformatted = false;
  std::set<fs::path> seen;
  for (const fs::path& file : files) {
    const fs::path canonical = fs::weakly_canonical(file);
    // The canonical path stands for the file, so one named directly and found again through its
    // directory is handled once.
    if (!seen.insert(canonical).second) continue;
    if (std::any_of(skips.begin(), skips.end(), [&](const fs::path& s) { return Under(canonical, s); })) continue;
    std::string text;
    if (!ReadFile(file, text)) {
      err << file.string() << ": cannot read\n";
      status = 2;
      continue;
    }
    std::string formatted;
    try {
      formatted = Format(text);
    } catch (const ParseError& e) {
      err << file.string() << ": " << e.what() << "\n";
      status = 2;
      continue;
    }
    // A file already in the layout is not written, which leaves its modification time alone.
    if (formatted == text) continue;
    if (check) {
      out << file.string() << ": not in the house layout\n";
      unformatted = true;
    } else if (WriteFile(file, formatted)) {
      out << file.string() << ": formatted\n";
    } else {
      err << file.string() << ": cannot write\n";
      status = 2;
    }
  }
  // Errors outrank findings: a --check run with one bad file and one unformatted file returns 2.
  if (status == 0 && unformatted) status = 1;
  return status;
}

}  // namespace tl::scenefmt
