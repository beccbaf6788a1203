// The desktop program under Xvfb with a real mouse: xdotool drags the selection carousel one page
// on and clicks that page's play control, and the run ends in that page's experiment.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "support/files.h"

namespace tl {
namespace {

namespace fs = std::filesystem;

// Runs inside xvfb-run with the game ($1) and a folder for its files ($2). The game runs at fixed
// 1/60 s steps as fast as the display lets it, so two short runs first measure the start-up and
// how much game time passes per wall-clock second, and the waits are scaled by them. The run
// ends by SIGTERM, which SDL turns into a quit, so the state file is written as at any exit.
// clang-format off
constexpr const char* kScript = R"sh(set -eu
game=$1 dir=$2
cd "$dir"
export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null
# A small window: the software rasteriser's cost goes with the pixels, so the game's fixed steps
# run well ahead of the wall clock and every wait below is short.
size=600x400
# World (x, y) to window pixels: 600 x 400 shows the 15 x 10 view at 40 px per world unit.
px() { awk -v x="$1" -v y="$2" 'BEGIN { printf "%d %d", 300 + 40 * x, 200 - 40 * y }'; }
wait_game() { sleep "$(awk -v s="$1" -v r="$ratio" 'BEGIN { print s / r + 0.3 }')"; }

t0=$(date +%s.%N)
"$game" --scene 2 --frames 2 --size "$size" --settings "$dir/calibrate.txt" 2>/dev/null
t1=$(date +%s.%N)
"$game" --scene 2 --seconds 3 --size "$size" --settings "$dir/calibrate.txt" 2>/dev/null
t2=$(date +%s.%N)
startup=$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.3f", b - a }')
# Start-up included, so the waits err on the long side.
ratio=$(awk -v b="$t1" -v c="$t2" 'BEGIN { printf "%.3f", 3 / (c - b) }')
echo "start-up to the first frame drawn: $startup s; game seconds per wall-clock second: $ratio"

# A fresh settings file: no consent yet, so no full-screen ad covers the carousel at its start.
"$game" --scene 2 --seconds 600 --size "$size" --settings "$dir/settings.txt" --state "$dir/state.json" &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT
wid=$(timeout 60 xdotool search --sync --onlyvisible --name "Tinker Lab" | head -n1)
# The window shows before the first frame has loaded its pictures; a drag made in that stall
# would reach the game as one frame's tap.
sleep "$startup"
wait_game 0.5
# A drag from right to left over 9 world units: more than half a page and less than a whole one,
# so the next page comes whether the carousel takes it for a swipe or not.
read -r x y <<<"$(px 5.5 -2.0)"
xdotool mousemove --window "$wid" "$x" "$y" mousedown 1
for i in $(seq 1 18); do
  read -r x y <<<"$(px "$(awk -v i="$i" 'BEGIN { print 5.5 - 0.5 * i }')" -2.0)"
  xdotool mousemove --window "$wid" "$x" "$y"
  sleep 0.03
done
xdotool mouseup 1
wait_game 1.0  # the easing to the page
read -r x y <<<"$(px 3.2 0.1)"
xdotool mousemove --window "$wid" "$x" "$y" click 1
wait_game 4.5  # the loading scene's bar, then the experiment's start
kill -TERM "$pid"
wait "$pid"
)sh";
// clang-format on

bool OnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "");
  for (std::string dir; std::getline(dirs, dir, ':');)
    if (!dir.empty() && access((fs::path(dir) / program).c_str(), X_OK) == 0) return true;
  return false;
}

TEST(DesktopDrag, AMouseDragPagesTheCarouselAndAClickOpensThatExperiment) {
  if (!OnPath("xvfb-run") || !OnPath("xdotool"))
    GTEST_SKIP() << "xvfb-run and xdotool are needed to drive the desktop program (scripts/setup installs them)";
  const fs::path game = fs::path(TL_GENERATED_ASSETS).parent_path() / "tinkerlab";
  ASSERT_TRUE(fs::exists(game)) << game;

  std::string dirTemplate = (fs::temp_directory_path() / "tl-desktop-drag-XXXXXX").string();
  ASSERT_NE(mkdtemp(dirTemplate.data()), nullptr);
  const fs::path dir = dirTemplate;
  std::ofstream(dir / "drag.sh") << kScript;

  const std::string command = "timeout 300 xvfb-run -a -s '-screen 0 1400x1000x24' bash '" +
                              (dir / "drag.sh").string() + "' '" + game.string() + "' '" + dir.string() + "' > '" +
                              (dir / "log.txt").string() + "' 2>&1";
  const int status = std::system(command.c_str());
  const std::string log = ReadWholeFile(dir / "log.txt");
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the run failed:\n" << log;

  const nlohmann::json state = nlohmann::json::parse(ReadWholeFile(dir / "state.json"), nullptr, false);
  ASSERT_FALSE(state.is_discarded()) << "no state file:\n" << log;
  // Scene 3 would be the first page's experiment: the drag did not page. Scene 0: the loading
  // scene did not finish, or nothing was clicked.
  EXPECT_EQ(state["scene"], 4) << log;
  fs::remove_all(dir);
}

}  // namespace
}  // namespace tl
