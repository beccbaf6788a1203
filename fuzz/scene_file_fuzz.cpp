// The scene loader on an arbitrary scene file, beside the game's own prefabs and with every game
// script registered: it loads, or it refuses with a SceneError.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "app/game.h"
#include "fuzz_target.h"
#include "platform/core/log.h"
#include "platform/scene/scene_loader.h"

namespace tl {
namespace {

namespace fs = std::filesystem;

struct Stage {
  fs::path dir = fs::temp_directory_path() / ("tl-fuzz-scene-" + std::to_string(getpid()));
  ScriptRegistry registry = MakeScriptRegistry();
  Settings settings{MakeMemoryStorage()};
  std::unique_ptr<AudioBackend> audio = MakeSilentAudio();
  std::unique_ptr<Engine> engine;

  Stage() {
    fs::create_directories(dir);
    fs::copy(TL_SOURCE_ASSETS "/scenes/prefabs", dir / "prefabs",
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    std::ofstream(dir / "build.json") << R"({"scenes": ["scene.json"]})";
    engine = std::make_unique<Engine>(EngineConfig{dir.string(), "", TL_SOURCE_ASSETS "/particles", false}, registry,
                                      settings, *audio);
  }
  ~Stage() {
    engine.reset();
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

}  // namespace
}  // namespace tl

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static tl::Stage stage;
  tl::Debug::Clear();
  std::ofstream(stage.dir / "scene.json", std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  try {
    stage.engine->LoadSceneNow(0);
  } catch (const tl::SceneError&) {
  }
  return 0;
}
