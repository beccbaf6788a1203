// Backends chosen at build time for the desktop: OpenGL ES 2, OpenAL, SDL2.
