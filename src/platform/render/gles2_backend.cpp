// OpenGL ES 2 drawing of DrawLists, limited to what WebGL 1 offers: no VAOs, no mapped buffers,
// no client-side arrays, 16-bit indices. Also builds unchanged against emscripten's GLES2.
#include "platform/render/gles2_backend.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>

#include "platform/core/log.h"

namespace tl {
namespace {

// Longer runs than kMaxQuadsPerDrawCall are drawn in several calls, each with its attribute
// pointers moved to the chunk's first vertex.
constexpr uint32_t kMaxQuadsPerCall = kMaxQuadsPerDrawCall;

constexpr GLuint kPosition = 0, kTexCoord = 1, kColor = 2, kAdd = 3;

constexpr const char* kVertexShader = R"(#version 100
attribute vec2 aPosition;
attribute vec2 aTexCoord;
attribute vec4 aColor;
attribute vec3 aAdd;
uniform vec4 uTransform;  // xy: scale, zw: offset from world units to clip space
varying vec2 vTexCoord;
varying vec4 vColor;
varying vec3 vAdd;
void main() {
  vTexCoord = aTexCoord;
  vColor = aColor;
  vAdd = aAdd;
  gl_Position = vec4(aPosition * uTransform.xy + uTransform.zw, 0.0, 1.0);
}
)";

// highp where available: mediump's 10-bit mantissa cannot address single texels of a 1024 atlas.
constexpr const char* kFragmentShader = R"(#version 100
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
uniform sampler2D uTexture;
varying vec2 vTexCoord;
varying vec4 vColor;
varying vec3 vAdd;
void main() {
  vec4 texel = texture2D(uTexture, vTexCoord) * vColor;
  gl_FragColor = vec4(texel.rgb + vAdd, texel.a);
}
)";

GLuint Compile(GLenum type, const char* source, std::string& log) {
  const GLuint shader = glCreateShader(type);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char buffer[1024] = {};
    glGetShaderInfoLog(shader, sizeof buffer, nullptr, buffer);
    log = buffer;
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

class Gles2Backend final : public RenderBackend {
 public:
  bool Init() {
    std::string log;
    const GLuint vs = Compile(GL_VERTEX_SHADER, kVertexShader, log);
    const GLuint fs = vs ? Compile(GL_FRAGMENT_SHADER, kFragmentShader, log) : 0;
    if (!vs || !fs) {
      if (vs) glDeleteShader(vs);
      Debug::Warn("GLES2 shader does not compile: " + log);
      return false;
    }
    program_ = glCreateProgram();
    glAttachShader(program_, vs);
    glAttachShader(program_, fs);
    glBindAttribLocation(program_, kPosition, "aPosition");
    glBindAttribLocation(program_, kTexCoord, "aTexCoord");
    glBindAttribLocation(program_, kColor, "aColor");
    glBindAttribLocation(program_, kAdd, "aAdd");
    glLinkProgram(program_);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (!ok) {
      char buffer[1024] = {};
      glGetProgramInfoLog(program_, sizeof buffer, nullptr, buffer);
      Debug::Warn(std::string("GLES2 program does not link: ") + buffer);
      return false;
    }
    uTransform_ = glGetUniformLocation(program_, "uTransform");
    glUseProgram(program_);
    glUniform1i(glGetUniformLocation(program_, "uTexture"), 0);

    // Quad q uses vertices 4q..4q+3 (TL, TR, BR, BL) as triangles TL-TR-BR and TL-BR-BL.
    std::vector<uint16_t> indices(kMaxQuadsPerCall * 6);
    for (uint32_t q = 0; q < kMaxQuadsPerCall; ++q) {
      const auto v = static_cast<uint16_t>(q * 4);
      const uint16_t quad[6] = {v, static_cast<uint16_t>(v + 1), static_cast<uint16_t>(v + 2),
                                v, static_cast<uint16_t>(v + 2), static_cast<uint16_t>(v + 3)};
      std::copy(quad, quad + 6, indices.begin() + q * 6);
    }
    glGenBuffers(1, &indexBuffer_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint16_t)), indices.data(),
                 GL_STATIC_DRAW);
    glGenBuffers(1, &vertexBuffer_);

    const uint8_t white[4] = {255, 255, 255, 255};
    CreateTexture(1, 1, white);  // the first texture: TextureId 0
    return true;
  }

  ~Gles2Backend() override {
    for (const Texture& t : textures_) glDeleteTextures(1, &t.name);
    if (target_.fbo) glDeleteFramebuffers(1, &target_.fbo);
    if (target_.texture) glDeleteTextures(1, &target_.texture);
    if (vertexBuffer_) glDeleteBuffers(1, &vertexBuffer_);
    if (indexBuffer_) glDeleteBuffers(1, &indexBuffer_);
    if (program_) glDeleteProgram(program_);
  }

  TextureId CreateTexture(int width, int height, const uint8_t* rgba) override {
    return CreateTextureAs(width, height, rgba, TextureFormat::Rgba8);
  }

  TextureId CreateTextureAs(int width, int height, const uint8_t* rgba, TextureFormat format) override {
    const TextureId id = NewTexture(format);
    Upload(textures_[id], width, height, rgba);
    return id;
  }

  TextureId CreatePackedTexture(int width, int height, const uint16_t* texels, TextureFormat format) override {
    if (format == TextureFormat::Rgba8) return 0;
    const TextureId id = NewTexture(format);
    UploadTexels(textures_[id], width, height, texels);
    return id;
  }

  void UpdateTexture(TextureId id, int width, int height, const uint8_t* rgba) override {
    if (!Owned(id)) return;
    glBindTexture(GL_TEXTURE_2D, textures_[id].name);
    Upload(textures_[id], width, height, rgba);
  }

  void DeleteTexture(TextureId id) override {
    if (!Owned(id)) return;
    glDeleteTextures(1, &textures_[id].name);
    textures_[id] = Texture{};
    free_.push_back(id);
  }

  void SetSurfaceSize(int widthPx, int heightPx) override {
    surfaceW_ = std::max(widthPx, 0);
    surfaceH_ = std::max(heightPx, 0);
  }

  void Draw(const DrawList& list, const Viewport& viewport) override {
    width_ = std::max(viewport.widthPx, 1);
    height_ = std::max(viewport.heightPx, 1);
    const bool stretched = (surfaceW_ > width_ || surfaceH_ > height_) && BindTarget(width_, height_);
    if (!stretched) glBindFramebuffer(GL_FRAMEBUFFER, 0);
    DrawFrame(list, viewport);
    if (stretched) {
      Stretch();
      width_ = surfaceW_;
      height_ = surfaceH_;
    }
    // Hands the frame to the device now. A surface whose swap shows nothing (SDL's offscreen
    // video, used for screenshots and tests) never flushes it otherwise, and a software driver
    // then keeps every frame's commands until the program ends.
    glFlush();
  }

  void DrawFrame(const DrawList& list, const Viewport& viewport) {
    glViewport(0, 0, width_, height_);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    const Color c = list.ClearColorShown();
    glClearColor(c.r, c.g, c.b, c.a);
    glClear(GL_COLOR_BUFFER_BIT);
    const std::vector<DrawVertex>& vertices = list.Vertices();
    if (vertices.empty()) return;

    glEnable(GL_BLEND);
    // Colour blends as straight alpha; destination alpha accumulates coverage so the drawable
    // stays opaque wherever a compositor looks at it.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(program_);
    const Rect world = viewport.VisibleWorld();
    const float sx = 2.0f / (world.maxX - world.minX), sy = 2.0f / (world.maxY - world.minY);
    glUniform4f(uTransform_, sx, sy, -(world.minX + world.maxX) * 0.5f * sx, -(world.minY + world.maxY) * 0.5f * sy);

    // Re-specified every frame (orphaning the old storage) so the driver never waits for the
    // previous frame to finish reading it.
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(DrawVertex)), vertices.data(),
                 GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    glEnableVertexAttribArray(kPosition);
    glEnableVertexAttribArray(kTexCoord);
    glEnableVertexAttribArray(kColor);
    glEnableVertexAttribArray(kAdd);
    glActiveTexture(GL_TEXTURE0);

    bool blending = true;
    for (const DrawRun& run : list.Runs()) {
      const GLuint name = Owned(run.texture) || run.texture == 0 ? textures_[run.texture].name : textures_[0].name;
      glBindTexture(GL_TEXTURE_2D, name);
      // Opaque runs (the room behind everything) write their pixels as they are: the same
      // result as blending at full alpha, without reading the frame back.
      if (run.opaque == blending) {
        blending = !run.opaque;
        if (blending) {
          glEnable(GL_BLEND);
        } else {
          glDisable(GL_BLEND);
        }
      }
      for (uint32_t done = 0; done < run.quadCount; done += kMaxQuadsPerCall) {
        const uint32_t count = std::min(run.quadCount - done, kMaxQuadsPerCall);
        const size_t base = static_cast<size_t>(run.firstQuad + done) * 4 * sizeof(DrawVertex);
        PointAttributes(base);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count * 6), GL_UNSIGNED_SHORT, nullptr);
      }
    }
  }

  bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) override {
    if (width_ <= 0 || height_ <= 0) return false;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    width = width_;
    height = height_;
    const size_t row = static_cast<size_t>(width) * 4;
    rgba.resize(row * height);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    if (glGetError() != GL_NO_ERROR) return false;
    // GL rows run bottom to top.
    std::vector<uint8_t> swap(row);
    for (int y = 0; y < height / 2; ++y) {
      uint8_t* a = rgba.data() + y * row;
      uint8_t* b = rgba.data() + (height - 1 - y) * row;
      std::memcpy(swap.data(), a, row);
      std::memcpy(a, b, row);
      std::memcpy(b, swap.data(), row);
    }
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    return true;
  }

 private:
  struct Texture {
    GLuint name = 0;
    int width = 0, height = 0;
    TextureFormat format = TextureFormat::Rgba8;
  };

  // A live texture the caller made (the white texture 0 is the backend's own).
  bool Owned(TextureId id) const { return id != 0 && id < textures_.size() && textures_[id].name != 0; }

  // A texture object of `format`, bound, with its filtering set; its id.
  TextureId NewTexture(TextureFormat format) {
    Texture t;
    t.format = format;
    glGenTextures(1, &t.name);
    glBindTexture(GL_TEXTURE_2D, t.name);
    // Clamp and no mipmaps: the only combination WebGL 1 allows for non-power-of-two sizes.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    if (!free_.empty()) {
      const TextureId id = free_.back();
      free_.pop_back();
      textures_[id] = t;
      return id;
    }
    textures_.push_back(t);
    return static_cast<TextureId>(textures_.size() - 1);
  }

  // Expects the texture bound. RGBA pixels, packed here for the 16-bit formats.
  void Upload(Texture& t, int width, int height, const uint8_t* rgba) {
    if (t.format == TextureFormat::Rgba8) {
      UploadTexels(t, width, height, rgba);
      return;
    }
    packed_.resize(static_cast<size_t>(width) * height);
    PackTexels(rgba, packed_.size(), t.format, packed_.data());
    UploadTexels(t, width, height, packed_.data());
    if (packed_.size() > (1u << 16)) std::vector<uint16_t>().swap(packed_);  // no big buffer kept
  }

  // Expects the texture bound. Texels in the texture's own format.
  void UploadTexels(Texture& t, int width, int height, const void* texels) {
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    GLenum format = GL_RGBA, type = GL_UNSIGNED_BYTE;
    if (t.format == TextureFormat::Rgb565) {
      format = GL_RGB;
      type = GL_UNSIGNED_SHORT_5_6_5;
    } else if (t.format == TextureFormat::La8) {
      format = GL_LUMINANCE_ALPHA;
    }
    if (width == t.width && height == t.height) {
      glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, format, type, texels);
    } else {
      glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), width, height, 0, format, type, texels);
      t.width = width;
      t.height = height;
    }
  }

  // Binds the off-screen target, (re)made at w x h; false where the device cannot make one.
  bool BindTarget(int w, int h) {
    if (!target_.fbo) {
      glGenFramebuffers(1, &target_.fbo);
      glGenTextures(1, &target_.texture);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, target_.fbo);
    if (target_.width != w || target_.height != h) {
      glBindTexture(GL_TEXTURE_2D, target_.texture);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
      glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target_.texture, 0);
      target_.width = w;
      target_.height = h;
      target_.complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
      if (!target_.complete) Debug::Warn("GLES2: no off-screen target; large windows are drawn at full size");
    }
    if (!target_.complete) glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return target_.complete;
  }

  // Draws the off-screen target over the whole surface, filtered, without blending.
  void Stretch() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, surfaceW_, surfaceH_);
    glDisable(GL_BLEND);
    glUseProgram(program_);
    glUniform4f(uTransform_, 1, 1, 0, 0);  // the quad is in clip space already
    // The target's rows run bottom to top, as GL draws them: v = 1 is its top.
    const DrawVertex quad[4] = {{-1, 1, 0, 1, 0xffffffffu, 0},
                                {1, 1, 1, 1, 0xffffffffu, 0},
                                {1, -1, 1, 0, 0xffffffffu, 0},
                                {-1, -1, 0, 0, 0xffffffffu, 0}};
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    for (GLuint a : {kPosition, kTexCoord, kColor, kAdd}) glEnableVertexAttribArray(a);
    PointAttributes(0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, target_.texture);
    glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr);
  }

  static void PointAttributes(size_t base) {
    const auto at = [base](size_t field) { return reinterpret_cast<const void*>(base + field); };
    glVertexAttribPointer(kPosition, 2, GL_FLOAT, GL_FALSE, sizeof(DrawVertex), at(offsetof(DrawVertex, x)));
    glVertexAttribPointer(kTexCoord, 2, GL_FLOAT, GL_FALSE, sizeof(DrawVertex), at(offsetof(DrawVertex, u)));
    glVertexAttribPointer(kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(DrawVertex), at(offsetof(DrawVertex, rgba)));
    glVertexAttribPointer(kAdd, 3, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(DrawVertex), at(offsetof(DrawVertex, add)));
  }

  GLuint program_ = 0, vertexBuffer_ = 0, indexBuffer_ = 0;
  GLint uTransform_ = -1;
  std::vector<Texture> textures_;  // index = TextureId; a deleted one has name 0
  std::vector<TextureId> free_;    // deleted ids, given out again
  std::vector<uint16_t> packed_;   // 16-bit pixels on their way to the device
  int width_ = 0, height_ = 0;     // what the last Draw left on the surface
  int surfaceW_ = 0, surfaceH_ = 0;  // SetSurfaceSize; 0: drawn straight on the surface
  struct Target {
    GLuint fbo = 0, texture = 0;
    int width = 0, height = 0;
    bool complete = false;
  } target_;  // the frame drawn smaller than the surface, before it is stretched
};

}  // namespace

std::unique_ptr<RenderBackend> MakeGles2Backend() {
  auto backend = std::make_unique<Gles2Backend>();
  if (!backend->Init()) return nullptr;
  return backend;
}

}  // namespace tl
