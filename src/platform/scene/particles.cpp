// Particle effects: emission (bursts and timed streams), world-space simulation with gravity
// and spin, and the JSON preset reader with messages that name the file and the field.
#include "platform/scene/particles.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

#include "platform/scene/game_object.h"

namespace tl {
namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kDegToRad = kPi / 180.0f;
// A runaway stream (huge rate, long lives) stops growing here instead of eating the frame.
constexpr size_t kMaxParticles = 4096;
// Rounding slack when turning owed emission into whole particles, so a rate times a step that is
// meant to be whole (60/s at 1/30 s) is not lost to float error.
constexpr float kEmitSlack = 1e-4f;

uint32_t HashName(const std::string& s) {
  uint32_t h = 2166136261u;  // FNV-1a
  for (unsigned char c : s) h = (h ^ c) * 16777619u;
  return h;
}

}  // namespace

ParticleEffect::ParticleEffect(GameObject* owner, ParticlePreset preset) : owner_(owner), preset_(std::move(preset)) {
  // Seeded from the preset's name: the same effect plays the same way on every run, while
  // different effects do not share one pattern.
  rng_ ^= HashName(preset_.name);
  if (rng_ == 0) rng_ = 0x9e3779b9u;
}

float ParticleEffect::Rand(float lo, float hi) {
  // xorshift32
  rng_ ^= rng_ << 13;
  rng_ ^= rng_ >> 17;
  rng_ ^= rng_ << 5;
  const float u = static_cast<float>(rng_ >> 8) * (1.0f / 16777216.0f);  // [0, 1)
  return lo + (hi - lo) * u;
}

void ParticleEffect::Play() {
  ++playCount_;
  emitTime_ = 0;
  emitCarry_ = 0;
  if (preset_.mode == ParticlePreset::Mode::Burst) {
    emitting_ = false;
    Emit(preset_.count);
  } else {
    emitting_ = preset_.count > 0;
  }
}

void ParticleEffect::Stop() { emitting_ = false; }

void ParticleEffect::Emit(int n) {
  const Vec2 origin = owner_ ? owner_->position().xy() : Vec2{};
  const ParticlePreset& p = preset_;
  for (int i = 0; i < n && particles_.size() < kMaxParticles; ++i) {
    Particle q;
    // Uniform over the disc: the radius goes with the square root.
    const float r = p.radius > 0 ? p.radius * std::sqrt(Rand(0, 1)) : 0;
    const float a = Rand(0, 2 * kPi);
    q.pos = {origin.x + r * std::cos(a), origin.y + r * std::sin(a)};
    const float dir = (p.direction + Rand(-p.spread / 2, p.spread / 2)) * kDegToRad;
    const float speed = Rand(p.speedMin, p.speedMax);
    q.vel = {speed * std::cos(dir), speed * std::sin(dir)};
    q.life = std::max(Rand(p.lifetimeMin, p.lifetimeMax), 1e-3f);
    q.spin = Rand(p.spinMin, p.spinMax);
    // Spinning pictures start at a random angle; still ones (drops) stay upright.
    q.angle = (p.spinMin != 0 || p.spinMax != 0) ? Rand(0, 360) : 0;
    if (p.images.size() > 1)
      q.image = static_cast<uint8_t>(
          std::min<size_t>(static_cast<size_t>(Rand(0, static_cast<float>(p.images.size()))), p.images.size() - 1));
    if (p.tints.size() > 1)
      q.tint = static_cast<uint8_t>(
          std::min<size_t>(static_cast<size_t>(Rand(0, static_cast<float>(p.tints.size()))), p.tints.size() - 1));
    particles_.push_back(q);
  }
}

void ParticleEffect::Advance(float dt) {
  if (dt < 0) dt = 0;
  const float g = preset_.gravity;
  for (Particle& q : particles_) {
    q.age += dt;
    q.vel.y += g * dt;
    q.pos.x += q.vel.x * dt;
    q.pos.y += q.vel.y * dt;
    q.angle += q.spin * dt;
  }
  particles_.erase(
      std::remove_if(particles_.begin(), particles_.end(), [](const Particle& q) { return q.age >= q.life; }),
      particles_.end());

  if (!emitting_) return;
  // The part of this step that lies inside the emission time.
  float span = dt;
  if (preset_.duration > 0) span = std::clamp(preset_.duration - emitTime_, 0.0f, dt);
  emitTime_ += dt;
  const float owed = emitCarry_ + static_cast<float>(preset_.count) * span;
  const int n = static_cast<int>(std::floor(owed + kEmitSlack));
  emitCarry_ = owed - static_cast<float>(n);
  const size_t first = particles_.size();
  Emit(n);
  // Spread the new particles over the step, as if emitted continuously, so a stream does not
  // come out in clumps at low frame rates.
  const size_t made = particles_.size() - first;
  for (size_t k = 0; k < made; ++k) {
    Particle& q = particles_[first + k];
    const float age = span * (static_cast<float>(k) + 0.5f) / static_cast<float>(made);
    q.age = age;
    q.pos.x += q.vel.x * age;
    q.pos.y += q.vel.y * age + 0.5f * g * age * age;
    q.vel.y += g * age;
    q.angle += q.spin * age;
  }
  if (preset_.duration > 0 && emitTime_ >= preset_.duration) emitting_ = false;
}

// --- presets -----------------------------------------------------------------------------------

namespace {

using nlohmann::json;

class PresetReader {
 public:
  explicit PresetReader(const std::string& path) : path_(path) {}

  [[noreturn]] void Fail(const std::string& key, const std::string& what) const {
    throw std::runtime_error(path_ + ": " + key + ": " + what);
  }

  float Number(const json& v, const std::string& key) const {
    if (!v.is_number()) Fail(key, "expected a number, got " + Describe(v));
    const double d = v.get<double>();
    if (!std::isfinite(d)) Fail(key, "expected a finite number");
    return static_cast<float>(d);
  }
  float NonNegative(const json& v, const std::string& key) const {
    const float f = Number(v, key);
    if (f < 0) Fail(key, "must not be negative, got " + v.dump());
    return f;
  }
  int Count(const json& v, const std::string& key) const {
    if (!v.is_number_integer()) Fail(key, "expected a whole number, got " + Describe(v));
    const auto n = v.get<long long>();
    if (n < 0 || n > 100000) Fail(key, "must be between 0 and 100000, got " + v.dump());
    return static_cast<int>(n);
  }
  // [lo, hi] with lo <= hi.
  void Range(const json& v, const std::string& key, float& lo, float& hi, bool nonNegative) const {
    if (!v.is_array() || v.size() != 2) Fail(key, "expected [min, max], got " + Describe(v));
    lo = Number(v[0], key + "[0]");
    hi = Number(v[1], key + "[1]");
    if (nonNegative && (lo < 0 || hi < 0)) Fail(key, "must not be negative, got " + v.dump());
    if (lo > hi) Fail(key, "min is larger than max, got " + v.dump());
  }
  // [r, g, b] or [r, g, b, a], each 0..1.
  Color ColorValue(const json& v, const std::string& key) const {
    if (!v.is_array() || (v.size() != 3 && v.size() != 4))
      Fail(key, "expected [r, g, b, a] of numbers 0..1, got " + Describe(v));
    float c[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < v.size(); ++i) {
      c[i] = Number(v[i], key + "[" + std::to_string(i) + "]");
      if (c[i] < 0 || c[i] > 1)
        Fail(key + "[" + std::to_string(i) + "]", "must be between 0 and 1, got " + v[i].dump());
    }
    return {c[0], c[1], c[2], c[3]};
  }
  // A list of 1..255 entries (particles store the index in a byte).
  const json& List(const json& v, const std::string& key) const {
    if (!v.is_array() || v.empty()) Fail(key, "expected a non-empty list, got " + Describe(v));
    if (v.size() > 255) Fail(key, "at most 255 entries");
    return v;
  }

  static std::string Describe(const json& v) {
    switch (v.type()) {
      case json::value_t::null:
        return "null";
      case json::value_t::boolean:
        return "a boolean";
      case json::value_t::string:
        return "a string";
      case json::value_t::array:
        return "a list of " + std::to_string(v.size());
      case json::value_t::object:
        return "an object";
      default:
        return "a number";
    }
  }

 private:
  const std::string& path_;
};

// Line and column (1-based) of a byte offset in `text`.
std::string Where(const std::string& text, size_t byte) {
  size_t line = 1, column = 1;
  for (size_t i = 0; i < byte && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// The preset file as JSON; bad JSON is named by line and column.
json ParsePresetFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error(path + ": cannot open");
  std::stringstream buf;
  buf << in.rdbuf();
  const std::string text = buf.str();

  json root;
  try {
    root = json::parse(text);
  } catch (const json::parse_error& e) {
    // e.byte is one past the offending character.
    std::string what = e.what();
    if (auto colon = what.find(": "); colon != std::string::npos) what = what.substr(colon + 2);
    throw std::runtime_error(path + ": " + Where(text, e.byte > 0 ? e.byte - 1 : 0) + ": invalid JSON (" + what + ")");
  }
  return root;
}

// One top-level key of a preset file into `p`.
void ReadPresetKey(const PresetReader& r, const std::string& key, const json& v, ParticlePreset& p) {
  if (key == "mode") {
    if (v == "burst") {
      p.mode = ParticlePreset::Mode::Burst;
    } else if (v == "stream") {
      p.mode = ParticlePreset::Mode::Stream;
    } else {
      r.Fail(key, "expected \"burst\" or \"stream\", got " + v.dump());
    }
  } else if (key == "count") {
    p.count = r.Count(v, key);
  } else if (key == "duration") {
    p.duration = r.NonNegative(v, key);
  } else if (key == "lifetime") {
    r.Range(v, key, p.lifetimeMin, p.lifetimeMax, true);
    if (p.lifetimeMax <= 0) r.Fail(key, "particles must live longer than 0 s");
  } else if (key == "speed") {
    r.Range(v, key, p.speedMin, p.speedMax, true);
  } else if (key == "direction") {
    p.direction = r.Number(v, key);
  } else if (key == "spread") {
    p.spread = r.NonNegative(v, key);
    if (p.spread > 360) r.Fail(key, "must be at most 360, got " + v.dump());
  } else if (key == "gravity") {
    p.gravity = r.Number(v, key);
  } else if (key == "size") {
    // [start, end]: any order, both at least 0.
    if (!v.is_array() || v.size() != 2) r.Fail(key, "expected [start, end], got " + PresetReader::Describe(v));
    p.sizeStart = r.NonNegative(v[0], key + "[0]");
    p.sizeEnd = r.NonNegative(v[1], key + "[1]");
  } else if (key == "color") {
    if (!v.is_array() || v.size() != 2)
      r.Fail(key, "expected [[r, g, b, a], [r, g, b, a]] (start, end), got " + PresetReader::Describe(v));
    p.colorStart = r.ColorValue(v[0], key + "[0]");
    p.colorEnd = r.ColorValue(v[1], key + "[1]");
  } else if (key == "spin") {
    r.Range(v, key, p.spinMin, p.spinMax, false);
  } else if (key == "radius") {
    p.radius = r.NonNegative(v, key);
  } else if (key == "images") {
    p.images.clear();
    for (const json& e : r.List(v, key)) {
      if (!e.is_string() || e.get<std::string>().empty())
        r.Fail(key, "expected picture names, got " + PresetReader::Describe(e));
      p.images.push_back(e.get<std::string>());
    }
  } else if (key == "tints") {
    p.tints.clear();
    const json& list = r.List(v, key);
    for (size_t i = 0; i < list.size(); ++i)
      p.tints.push_back(r.ColorValue(list[i], key + "[" + std::to_string(i) + "]"));
  } else if (key == "playOnShow") {
    if (!v.is_boolean()) r.Fail(key, "expected true or false, got " + PresetReader::Describe(v));
    p.playOnShow = v.get<bool>();
  } else {
    r.Fail(key, "unknown key");
  }
}

}  // namespace

ParticlePreset LoadParticlePreset(const std::string& path, const std::string& name) {
  const json root = ParsePresetFile(path);
  PresetReader r(path);
  if (!root.is_object()) r.Fail("(top level)", "expected an object, got " + PresetReader::Describe(root));

  ParticlePreset p;
  p.name = name;
  for (const auto& [key, v] : root.items()) ReadPresetKey(r, key, v, p);
  return p;
}

}  // namespace tl
