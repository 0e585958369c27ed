#include <algorithm>
#include <cmath>
#include <cstdint>

#include "app/artwork.h"

// The parchment's generator, apart from the rest of the artwork: the build runs it once
// to make the picture the program carries, and the tests hold that picture against it.
namespace cartovane {
namespace {

// A fixed integer hash, so the texture never depends on a random generator's state.
float hash01(int x, int y, std::uint32_t seed) {
  std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u +
                    static_cast<std::uint32_t>(y) * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  return static_cast<float>(h & 0xFFFFFFu) / static_cast<float>(0x1000000);
}

float smooth(float t) { return t * t * (3.0f - 2.0f * t); }

// Value noise: random values on a grid of `cell` pixels, smoothly interpolated.
float valueNoise(float x, float y, float cell, std::uint32_t seed) {
  const float gx = x / cell, gy = y / cell;
  const int ix = static_cast<int>(std::floor(gx)), iy = static_cast<int>(std::floor(gy));
  const float fx = smooth(gx - static_cast<float>(ix)), fy = smooth(gy - static_cast<float>(iy));
  const float a = hash01(ix, iy, seed), b = hash01(ix + 1, iy, seed);
  const float c = hash01(ix, iy + 1, seed), d = hash01(ix + 1, iy + 1, seed);
  const float top = a + (b - a) * fx, bottom = c + (d - c) * fx;
  return top + (bottom - top) * fy;
}

float cloudy(float x, float y) {
  return 0.50f * valueNoise(x, y, 96, 1) + 0.25f * valueNoise(x, y, 40, 2) +
         0.15f * valueNoise(x, y, 16, 3) + 0.10f * valueNoise(x, y, 6, 4);
}

std::uint8_t channel(float v) {
  return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}

}  // namespace

QImage generateParchment() {
  constexpr int w = kParchmentWidth, h = kParchmentHeight;
  QImage image(w, h, QImage::Format_RGB32);
  // Light and dark ends of the paper's tone; noise, stains and edges move between them.
  const float light[3] = {240, 224, 186};
  const float dark[3] = {178, 140, 92};
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < w; ++x) {
      const float fx = static_cast<float>(x), fy = static_cast<float>(y);
      float t = 0.35f * cloudy(fx, fy);
      // Stains: where slow noise runs high, the paper darkens in soft-edged blotches.
      const float stain = valueNoise(fx + 311, fy + 173, 70, 9);
      t += 0.45f * std::max(0.0f, stain - 0.62f) / 0.38f;
      // Edges and corners browned by age.
      const float ex = (fx - w / 2.0f) / (w / 2.0f), ey = (fy - h / 2.0f) / (h / 2.0f);
      const float edge = std::max(0.0f, std::sqrt(ex * ex * 0.8f + ey * ey * 0.8f) - 0.55f);
      t += 0.9f * edge * edge;
      // Fine grain of the fibres.
      t += 0.06f * (hash01(x, y, 17) - 0.5f);
      t = std::clamp(t, 0.0f, 1.0f);
      row[x] = qRgb(channel(light[0] + (dark[0] - light[0]) * t),
                    channel(light[1] + (dark[1] - light[1]) * t),
                    channel(light[2] + (dark[2] - light[2]) * t));
    }
  }
  return image;
}

}  // namespace cartovane
