// tl_contact_sheet: which frames of a kept input script to take, and the sheet made of their
// screenshots. scripts/sheets runs both around the game's own --screenshot.
//
//   tl_contact_sheet plan SCRIPT FRAME_LIST      prints "FRAME caption" per listed frame
//   tl_contact_sheet compose --out FILE [--title TEXT] [--columns N] [--cell WxH] PNG CAPTION...
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "tools/contact_sheet/sheet.h"

namespace {

using namespace tl;

// Exit status 2 marks a bad command line; the failures reported in Plan and Compose give 1, so a
// calling script can tell them apart.
int Usage() {
  std::cerr << "usage: tl_contact_sheet plan SCRIPT FRAME_LIST\n"
               "       tl_contact_sheet compose --out FILE [--title TEXT] [--columns N] [--cell WxH] PNG CAPTION...\n";
  return 2;
}

// Prints only after both inputs have been read and every listed frame resolved, so a failure
// leaves standard output empty rather than holding half a plan.
int Plan(const std::string& scriptPath, const std::string& listPath) {
  std::ifstream script(scriptPath), list(listPath);
  if (!script) return std::cerr << "tl_contact_sheet: cannot read " << scriptPath << "\n", 1;
  if (!list) return std::cerr << "tl_contact_sheet: cannot read " << listPath << "\n", 1;
  sheet::ScriptMarks marks;
  std::vector<sheet::PlannedFrame> frames;
  std::string error;
  // The marks come first because PlanFrames resolves "stepN" and "end" against them and clamps to
  // their last frame.
  if (!sheet::ReadScriptMarks(script, marks, &error))
    return std::cerr << "tl_contact_sheet: " << scriptPath << ": " << error << "\n", 1;
  if (!sheet::PlanFrames(list, marks, frames, &error))
    return std::cerr << "tl_contact_sheet: " << listPath << ": " << error << "\n", 1;
  for (const auto& f : frames) std::cout << f.frame << " " << f.caption << "\n";
  return 0;
}

// Options may stand before, between or after the pictures; whatever is not an option with a value
// is collected in order as PNG and caption by turns.
int Compose(const std::vector<std::string>& args) {
  sheet::Layout layout;
  std::string out, title;
  std::vector<std::string> rest;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool hasValue = i + 1 < args.size();
    if (a == "--out" && hasValue) {
      out = args[++i];
    } else if (a == "--title" && hasValue) {
      title = args[++i];
    } else if (a == "--columns" && hasValue) {
      layout.columns = std::atoi(args[++i].c_str());
    } else if (a == "--cell" && hasValue) {
      // Both numbers must be read: "450x300" sets width and height, while "450" yields one
      // conversion and ends in the usage text.
      if (std::sscanf(args[++i].c_str(), "%dx%d", &layout.cellWidth, &layout.cellHeight) != 2) return Usage();
    } else {
      rest.push_back(a);
    }
  }
  // An odd count means a picture without its caption. atoi turns a non-number into 0, so
  // "--columns abc" is turned away here too.
  if (out.empty() || rest.empty() || rest.size() % 2 != 0 || layout.columns < 1 || layout.cellWidth < 1 ||
      layout.cellHeight < 1)
    return Usage();
  // A zero height removes the band above the grid and also makes sheet::Compose skip drawing the
  // title.
  if (title.empty()) layout.titleHeight = 0;
  sheet::TextPainter text;
  std::string error;
  if (!text.Load(TL_FONT_PATH, &error)) return std::cerr << "tl_contact_sheet: " << error << "\n", 1;
  std::vector<sheet::Cell> cells(rest.size() / 2);
  // With a.png A b.png B, cell 1 takes rest[2] as its picture and rest[3] as its caption.
  for (size_t i = 0; i < cells.size(); ++i) {
    if (!LoadPng(rest[2 * i], cells[i].picture, &error)) return std::cerr << "tl_contact_sheet: " << error << "\n", 1;
    cells[i].caption = rest[2 * i + 1];
  }
  const Image picture = sheet::Compose(cells, title, layout, text);
  if (!WritePng(out, picture.width, picture.height, picture.rgba.data(), &error))
    return std::cerr << "tl_contact_sheet: " << error << "\n", 1;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 3 && args[0] == "plan") return Plan(args[1], args[2]);
  // The subcommand itself is dropped, so Compose sees just its options and pairs.
  if (!args.empty() && args[0] == "compose") return Compose({args.begin() + 1, args.end()});
  return Usage();
}
