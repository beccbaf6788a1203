// The OpenGL ES 2 RenderBackend, for SDL desktop windows (ES 2 or desktop GL 2.1 contexts) and
// WebGL 1 alike: one streamed vertex buffer, one draw call per DrawRun.
#pragma once

#include <memory>

#include "platform/render/render_backend.h"

namespace tl {

// Creates the backend on the GL context current on this thread; the context must stay current
// and outlive the backend. Textures use linear filtering and clamp to edge; any size is allowed
// (no mipmaps). Returns null, after a Debug::Warn line saying why, if the shaders do not build.
std::unique_ptr<RenderBackend> MakeGles2Backend();

}  // namespace tl
