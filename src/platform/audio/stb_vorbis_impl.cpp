// The one translation unit that compiles stb_vorbis (the whole decoder is in its header, unless
// STB_VORBIS_HEADER_ONLY is defined), kept apart because it defines short macros of its own.
#include <stb_vorbis.h>
