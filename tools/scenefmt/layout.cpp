// The parser keeps every scalar as the text it was written with, so printing can only move
// whitespace; the printer decides where lines break.
#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>
#include <optional>

#include "tools/scenefmt/scenefmt.h"

namespace tl::scenefmt {

// Lays out JSON text in three steps. Parser walks the text once by recursive descent and builds a
// tree of Node whose texts are views, not copies, so the input must outlive the tree. Printer
// walks that tree and writes it out again, asking OneLine for each array that is not empty whether
// it can stay on one line. Format runs both, then reads input and output with nlohmann::json and
// returns the result only if the two values are equal. Parse errors from either reader get their
// line and column from ErrorAt.
ParseError::ParseError(int line, int column, const std::string& message)
    : std::runtime_error("line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + message),
      line(line),
      column(column),
      message(message) {}

namespace {

// Bounds the recursion of Parser and, as it walks the same tree, of Printer, so that very deep
// input ends in a ParseError and not in an exhausted stack. The root has depth 0, so a value at
// depth 256 is still accepted and one at 257 is not.
constexpr int kMaxDepth = 256;

struct Node {
  enum class Kind { kScalar, kString, kArray, kObject };
  Kind kind = Kind::kScalar;
  std::string_view text;               // scalars and strings as written (strings with their quotes)
  std::vector<std::string_view> keys;  // objects: keys as written, one per item
  // In an object items[i] belongs to keys[i]; an array leaves keys empty. std::vector may hold the
  // still incomplete Node here since C++17.
  std::vector<Node> items;
};

// Columns a piece of UTF-8 text takes: one per character.
size_t Width(std::string_view s) {
  size_t n = 0;
  // UTF-8 continuation bytes have the form 10xxxxxx and are not counted, so a two-byte letter adds
  // 1.
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}

ParseError ErrorAt(std::string_view text, size_t offset, const std::string& message) {
  int line = 1;
  size_t lineStart = 0;
  for (size_t i = 0; i < offset && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      lineStart = i + 1;
    }
  }
  const size_t end = std::min(offset, text.size());
  return ParseError(line, static_cast<int>(Width(text.substr(lineStart, end - lineStart))) + 1, message);
}

std::string Shown(char c) {
  if (static_cast<unsigned char>(c) < 0x20) return "a control character";
  return std::string("'") + c + "'";
}

class Parser {
 public:
  explicit Parser(std::string_view text) : text_(text) {}

  Node Document() {
    SkipSpace();
    if (AtEnd()) throw Error("empty file, expected a JSON value");
    Node root = Value(0);
    SkipSpace();
    if (!AtEnd()) throw Error("unexpected " + Shown(Peek()) + " after the end of the JSON value");
    return root;
  }

 private:
  bool AtEnd() const { return pos_ >= text_.size(); }
  // The '\0' at the end of the text matches none of the characters the callers compare with, so
  // they can test without asking AtEnd first; they ask it when they choose the error message.
  char Peek() const { return AtEnd() ? '\0' : text_[pos_]; }
  ParseError Error(const std::string& message) const { return ErrorAt(text_, pos_, message); }

  void SkipSpace() {
    while (!AtEnd() && (Peek() == ' ' || Peek() == '\t' || Peek() == '\n' || Peek() == '\r')) ++pos_;
  }

  // Expects pos_ on the first character of the value, which is why callers skip space first, and
  // leaves it just past the last one.
  Node Value(int depth) {
    if (depth > kMaxDepth) throw Error("nested deeper than " + std::to_string(kMaxDepth) + " levels");
    if (AtEnd()) throw Error("unexpected end of file, expected a value");
    const char c = Peek();
    if (c == '{') return Object(depth);
    if (c == '[') return Array(depth);
    if (c == '"') return Node{Node::Kind::kString, String()};
    if (c == '-' || (c >= '0' && c <= '9')) return Node{Node::Kind::kScalar, Number()};
    for (std::string_view word : {"true", "false", "null"}) {
      // Compares only the length of the word, so "trueish" yields true here; the caller then
      // refuses the 'i', because it accepts only a separator, a closing bracket or the end of the
      // text.
      if (text_.substr(pos_, word.size()) == word) {
        pos_ += word.size();
        return Node{Node::Kind::kScalar, word};
      }
    }
    throw Error("unexpected " + Shown(c) + ", expected a value");
  }

  Node Object(int depth) {
    Node node{Node::Kind::kObject};
    ++pos_;
    SkipSpace();
    if (Peek() == '}') {
      ++pos_;
      return node;
    }
    for (;;) {
      SkipSpace();
      if (Peek() != '"') {
        throw Error(AtEnd() ? "unexpected end of file, expected a key"
                            : "unexpected " + Shown(Peek()) + ", expected a key in quotes");
      }
      node.keys.push_back(String());
      SkipSpace();
      if (Peek() != ':')
        throw Error(AtEnd() ? "unexpected end of file, expected ':'"
                            : "unexpected " + Shown(Peek()) + ", expected ':' after the key");
      ++pos_;
      SkipSpace();
      node.items.push_back(Value(depth + 1));
      SkipSpace();
      // A comma leads back to the top of the loop, where a key is required, so {"a": 1,} is an
      // error. Only the test before the loop accepts an object without keys.
      if (Peek() == ',') {
        ++pos_;
        continue;
      }
      if (Peek() == '}') {
        ++pos_;
        return node;
      }
      throw Error(AtEnd() ? "unexpected end of file, expected ',' or '}'"
                          : "unexpected " + Shown(Peek()) + ", expected ',' or '}'");
    }
  }

  Node Array(int depth) {
    Node node{Node::Kind::kArray};
    ++pos_;
    SkipSpace();
    if (Peek() == ']') {
      ++pos_;
      return node;
    }
    for (;;) {
      SkipSpace();
      node.items.push_back(Value(depth + 1));
      SkipSpace();
      if (Peek() == ',') {
        ++pos_;
        continue;
      }
      if (Peek() == ']') {
        ++pos_;
        return node;
      }
      throw Error(AtEnd() ? "unexpected end of file, expected ',' or ']'"
                          : "unexpected " + Shown(Peek()) + ", expected ',' or ']'");
    }
  }

  // Returns the slice with both quotes and with its escapes undecoded, which keeps the text as
  // written.
  std::string_view String() {
    const size_t start = pos_++;
    for (;;) {
      // Points at the opening quote, since the end of the file would not show which string was
      // left open.
      if (AtEnd()) throw ErrorAt(text_, start, "string not closed");
      const char c = text_[pos_];
      if (c == '"') break;
      // Without the cast, bytes from 0x80 up would be negative where char is signed, and UTF-8
      // text would be taken for control characters.
      if (static_cast<unsigned char>(c) < 0x20) throw Error("control character in a string (write it as an escape)");
      if (c == '\\') {
        const char e = pos_ + 1 < text_.size() ? text_[pos_ + 1] : '\0';
        if (e == 'u') {
          // pos_ stays on the backslash until all four digits at pos_ + 2 to pos_ + 5 are checked,
          // so an error points at the start of the escape.
          for (size_t i = 2; i < 6; ++i) {
            if (pos_ + i >= text_.size() || !std::isxdigit(static_cast<unsigned char>(text_[pos_ + i]))) {
              throw Error("\\u needs four hex digits");
            }
          }
          pos_ += 6;
          continue;
        }
        if (std::string_view("\"\\/bfnrt").find(e) == std::string_view::npos || e == '\0') {
          throw Error("unknown escape in a string");
        }
        // Steps over the escaped character too, so the quote in \" does not end the string.
        pos_ += 2;
        continue;
      }
      ++pos_;
    }
    ++pos_;
    return text_.substr(start, pos_ - start);
  }

  // -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
  std::string_view Number() {
    const size_t start = pos_;
    // Consumes a run of digits and returns its length; 0 means that a required digit is missing.
    auto digits = [&] {
      const size_t from = pos_;
      while (!AtEnd() && Peek() >= '0' && Peek() <= '9') ++pos_;
      return pos_ - from;
    };
    if (Peek() == '-') ++pos_;
    // A leading 0 must stand alone: 0, -0 and 0.5 pass, 01 does not. A lone '-' goes to the other
    // branch, where digits() finds nothing.
    if (Peek() == '0') {
      ++pos_;
      if (Peek() >= '0' && Peek() <= '9') throw ErrorAt(text_, start, "invalid number (no leading zeros)");
    } else if (digits() == 0) {
      throw ErrorAt(text_, start, "invalid number");
    }
    if (Peek() == '.') {
      ++pos_;
      if (digits() == 0) throw ErrorAt(text_, start, "invalid number (digits must follow '.')");
    }
    if (Peek() == 'e' || Peek() == 'E') {
      ++pos_;
      if (Peek() == '+' || Peek() == '-') ++pos_;
      if (digits() == 0) throw ErrorAt(text_, start, "invalid number (digits must follow the exponent)");
    }
    return text_.substr(start, pos_ - start);
  }

  std::string_view text_;
  size_t pos_ = 0;
};

bool InlineScalar(const Node& n) {
  if (n.kind == Node::Kind::kScalar) return true;
  return n.kind == Node::Kind::kString && Width(n.text) - 2 <= kShortString;
}

// The one-line form of an array of short scalars or of arrays of them; nothing otherwise.
std::optional<std::string> OneLine(const Node& array) {
  std::string s = "[";
  for (size_t i = 0; i < array.items.size(); ++i) {
    const Node& item = array.items[i];
    if (i > 0) s += ", ";
    if (InlineScalar(item)) {
      s += item.text;
    } else if (item.kind == Node::Kind::kArray) {
      s += '[';
      for (size_t j = 0; j < item.items.size(); ++j) {
        // Allows one level of nesting: [[1, 2], []] can go on one line, but [[[1]]] cannot,
        // because its innermost array is not a scalar.
        if (!InlineScalar(item.items[j])) return std::nullopt;
        if (j > 0) s += ", ";
        s += item.items[j].text;
      }
      s += ']';
    } else {
      // Reached for a long string or an object, even an empty one.
      return std::nullopt;
    }
  }
  return s + "]";
}

// Value writes only the value itself. Its caller writes the indentation and key before it and the
// comma after it, and so has to pass their widths as lead and trail.
class Printer {
 public:
  std::string out;

  // Prints `n` where `lead` columns of the line are already taken and `trail` more will follow.
  void Value(const Node& n, int depth, size_t lead, size_t trail) {
    switch (n.kind) {
      case Node::Kind::kScalar:
      case Node::Kind::kString:
        out += n.text;
        return;
      case Node::Kind::kArray: {
        if (n.items.empty()) {
          out += "[]";
          return;
        }
        if (auto line = OneLine(n); line && lead + Width(*line) + trail <= kLineWidth) {
          out += *line;
          return;
        }
        out += "[\n";
        for (size_t i = 0; i < n.items.size(); ++i) {
          const bool more = i + 1 < n.items.size();
          Indent(depth + 1);
          // `more` converts to 1 or 0, the width of the comma. Once the outer array is split, each
          // inner array gets its own try at one line.
          Value(n.items[i], depth + 1, (depth + 1) * kIndent, more);
          out += more ? ",\n" : "\n";
        }
        Indent(depth);
        out += ']';
        return;
      }
      case Node::Kind::kObject: {
        if (n.items.empty()) {
          out += "{}";
          return;
        }
        out += "{\n";
        for (size_t i = 0; i < n.items.size(); ++i) {
          const bool more = i + 1 < n.items.size();
          Indent(depth + 1);
          out += n.keys[i];
          out += ": ";
          // With the key "pos", 5 columns wide with its quotes, lead at the top level is 2 + 5 + 2
          // = 9, so an array followed by a comma may take 100 - 9 - 1 = 90 columns.
          Value(n.items[i], depth + 1, (depth + 1) * kIndent + Width(n.keys[i]) + 2, more);
          out += more ? ",\n" : "\n";
        }
        Indent(depth);
        out += '}';
        return;
      }
    }
  }

 private:
  void Indent(int depth) { out.append(static_cast<size_t>(depth * kIndent), ' '); }
};

}  // namespace

std::string Format(std::string_view text) {
  const Node root = Parser(text).Document();
  Printer printer;
  printer.Value(root, 0, 0, 0);
  printer.out += '\n';

  // The game's reader has the last word on what is JSON (it also checks UTF-8 and surrogates),
  // and the laid-out text must read back to the same value, key order included.
  nlohmann::ordered_json before;
  try {
    before = nlohmann::ordered_json::parse(text);
  } catch (const nlohmann::json::parse_error& e) {
    // "[json.exception.parse_error.101] parse error at line 1, column 3: <message>; last read: '...'"
    std::string what = e.what();
    // Cuts the library's own line and column, because ErrorAt puts its own in front.
    if (const size_t colon = what.find(": "); colon != std::string::npos) what.erase(0, colon + 2);
    if (const size_t read = what.find("; last read"); read != std::string::npos) what.erase(read);
    // e.byte counts from 1 and offsets from 0, so byte 5 is offset 4. A byte of 0 stays 0, as
    // subtracting would wrap to a huge offset.
    throw ErrorAt(text, e.byte > 0 ? e.byte - 1 : 0, what);
  }
  // ordered_json compares members in sequence, so swapped keys count as a difference; plain json
  // sorts its keys and would hide that.
  if (nlohmann::ordered_json::parse(printer.out) != before) {
    throw std::logic_error("scenefmt: the laid-out text reads back to a different value");
  }
  return printer.out;
}

}  // namespace tl::scenefmt
