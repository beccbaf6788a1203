// The one translation unit that compiles the stb single-header libraries we use, so desktop and
// web builds carry the same code and nothing links the system's libstb.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
// Our largest picture is 3200 x 1920; a header claiming more is damaged, not art to allocate for.
#define STBI_MAX_DIMENSIONS 4096
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_TRUETYPE_IMPLEMENTATION

#include <stb_image.h>
#include <stb_image_write.h>
#include <stb_truetype.h>
