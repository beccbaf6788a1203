// What the first frame costs before the game does anything: SDL opens a window and an OpenGL ES 2
// context the way the desktop host does, clears it and presents it. Prints each step's share in
// ms, from the start of main: the floor under the game's own "first frame ms".
//
// usage: tl_window_floor [WIDTHxHEIGHT]   (1350x900 when not given; needs a display)
#include <SDL.h>
#include <SDL_opengles2.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {
const auto kStart = std::chrono::steady_clock::now();
double Ms() { return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - kStart).count(); }
}  // namespace

int main(int argc, char** argv) {
  int width = 1350, height = 900;
  if (argc > 1 && std::sscanf(argv[1], "%dx%d", &width, &height) != 2) {
    std::fprintf(stderr, "usage: tl_window_floor [WIDTHxHEIGHT]\n");
    return 2;
  }
  const double begin = Ms();
  // As the host: the X input method starts with an empty compose table.
  const bool emptyCompose = !std::getenv("XCOMPOSEFILE") && setenv("XCOMPOSEFILE", "/dev/null", 0) == 0;
  const int started = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  if (emptyCompose) unsetenv("XCOMPOSEFILE");
  if (started != 0) {
    std::fprintf(stderr, "tl_window_floor: cannot start SDL video: %s\n", SDL_GetError());
    return 1;
  }
  const double init = Ms();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_Window* window = SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                        SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  const double opened = Ms();
  SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
  if (!context || SDL_GL_MakeCurrent(window, context) != 0) {
    std::fprintf(stderr, "tl_window_floor: no OpenGL ES 2 window: %s\n", SDL_GetError());
    SDL_Quit();
    return 1;
  }
  SDL_GL_SetSwapInterval(1);
  const double ready = Ms();
  glClearColor(0.96f, 0.9f, 0.8f, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  SDL_GL_SwapWindow(window);
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
  }
  const double shown = Ms();
  std::printf(
      "sdl init ms           %.1f\nwindow ms             %.1f\ncontext ms            %.1f\n"
      "first swap ms         %.1f\nfirst frame ms        %.1f\n",
      init - begin, opened - init, ready - opened, shown - ready, shown);
  SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
