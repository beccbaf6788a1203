// scenefmt: lays out the game's JSON files (scenes, prefabs, build lists, particle presets) in one
// readable, diffable way. Only whitespace changes: keys keep their order, and numbers and strings
// keep the exact text they were written with.
//
// The layout: two-space indentation; objects one key per line; an array goes on one line when its
// elements are all numbers, flags, null, short strings or arrays of those, and the whole line fits
// in kLineWidth columns; otherwise one element per line. Empty arrays and objects are [] and {}.
// The text ends with a newline.
#pragma once

#include <cstddef>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tl::scenefmt {

constexpr size_t kLineWidth = 100;   // columns, counting the indentation and a trailing comma
constexpr size_t kShortString = 20;  // characters between the quotes, as written
constexpr int kIndent = 2;

// The text is not JSON. line and column count from 1; columns count characters, not bytes.
class ParseError : public std::runtime_error {
 public:
  ParseError(int line, int column, const std::string& message);
  int line;
  int column;
  std::string message;  // without the place
};

// The text in the house layout. Throws ParseError. Also checks, with the game's JSON reader, that
// the result reads back to the same value, so a fault here can never change a file's meaning.
std::string Format(std::string_view text);

// The command line (without the program name): `[--check] [--skip PATH]... FILE|DIR...`.
// Directories are searched for *.json files. Without --check, files not in the layout are
// rewritten; with it, nothing is written and each such file is listed on `out`. Returns 0 when
// all is well, 1 when --check found files to format, 2 on bad JSON, unreadable files or bad usage.
int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace tl::scenefmt
