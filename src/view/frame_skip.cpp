/*
 * Reduces what a frame is drawn from to a value that drawLines can compare with the last drawn
 * frame's. documentSignature hashes the records in list order; frameInputs joins that result, or
 * one passed in, with copies of view, surface, picture and control state. Screen positions are
 * read as stored, so a moved vertex counts only once it is reprojected.
 */
#include "view/frame_skip.h"

#include <bit>
#include <functional>
#include <string_view>

#include "editor/editor.h"

namespace cartovane {

namespace {

// An odd multiplier makes each step of a chain a bijection of its state.
constexpr std::uint64_t kMix = 0x9E3779B97F4A7C15ull;
constexpr std::uint64_t kSeed = 0x243F6A8885A308D3ull;

// Multiplying between the xors makes order count: words 1 then 2 end differently from 2 then 1.
inline void step(std::uint64_t& lane, std::uint64_t word) { lane = (lane ^ word) * kMix; }

// Packs bits, not values: 0.0 and -0.0 count as different, at worst costing a redraw.
inline std::uint64_t pair(float a, float b) {
  return std::bit_cast<std::uint32_t>(a) | std::uint64_t{std::bit_cast<std::uint32_t>(b)} << 32;
}

// Colour takes bits 0 to 23, selection bit 24, layer bits 32 to 47; the unsigned cast keeps layer
// -1 at 0xFFFF there.
inline std::uint64_t looks(Rgb c, bool selected, std::int16_t layer) {
  return std::uint64_t{c.red} | std::uint64_t{c.green} << 8 | std::uint64_t{c.blue} << 16 |
         std::uint64_t{selected} << 24 | std::uint64_t{static_cast<std::uint16_t>(layer)} << 32;
}

}  // namespace

DocumentSignature documentSignature(const MapDocument& doc) {
  DocumentSignature sig;
  sig.lines.fill(kSeed);
  sig.labels.fill(kSeed);
  sig.lineCount = doc.lines.size();
  sig.labelCount = doc.labels.size();
  // Map x and y are left out: a frame sees them only through the projected positions.
  for (const MapLine& l : doc.lines) {
    step(sig.lines[0], pair(l.start.screenX, l.start.screenY));
    step(sig.lines[1], pair(l.end.screenX, l.end.screenY));
    step(sig.lines[2], pair(l.start.z, l.end.z));
    step(sig.lines[3], looks(l.colour(), l.selected, l.layer));
  }
  const std::hash<std::string_view> textHash;
  for (const MapLabel& p : doc.labels) {
    step(sig.labels[0], pair(p.position.screenX, p.position.screenY));
    step(sig.labels[1], looks(p.colour(), p.selected, p.layer));
    step(sig.labels[2], std::bit_cast<std::uint32_t>(p.position.z));
    step(sig.labels[3], textHash(p.text));
  }
  return sig;
}

FrameInputs frameInputs(const Editor& ed, bool noSelected, const DocumentSignature* records) {
  FrameInputs in;
  // With records passed in, ed.doc is not read, so the caller must know that no record changed.
  in.doc = records ? *records : documentSignature(ed.doc);
  in.offsetX = ed.view.offsetX;
  in.offsetY = ed.view.offsetY;
  in.scale = ed.view.currentScale;
  in.currentZ = ed.view.currentZ;
  in.render = ed.render;
  // Otherwise a flash level going from 128 to 192 would force a redraw even with nothing selected.
  const RendererState start;
  in.render.flashLevel = start.flashLevel;
  in.render.flashRising = start.flashRising;
  in.render.redrawSuspended = start.redrawSuspended;
  if (const Surface* s = ed.surface) {
    in.surfaceWidth = s->width();
    in.surfaceHeight = s->height();
    in.surfaceSerial = s->contentSerial();
    in.background = s->backgroundColour();
  }
  in.underlayId = ed.underlay ? ed.underlay->id() : 0;
  in.meshId = ed.mesh ? ed.mesh->id() : 0;
  const Controls& c = ed.controls;
  in.sldStereo = c.sldStereo;
  in.sldStereoZ = c.sldStereoZ;
  in.sldBrightness = c.sldBrightness;
  in.layerTicked = c.layerTicked;
  in.chkInvert = c.chkInvert;
  in.chkFlash = c.chkFlash;
  in.chkStereo = c.chkStereo;
  in.chkAspect = c.chkAspect;
  in.noSelected = noSelected;
  return in;
}

}  // namespace cartovane
