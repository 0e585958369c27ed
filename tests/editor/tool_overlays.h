#pragma once

#include <gtest/gtest.h>

#include <string>

#include "editor/editor.h"
#include "editor/map_input.h"
#include "support/fakes.h"

namespace cartovane::testing {

// The two marks a tool leaves over the map while the user works, each put up as the user
// would: the Line tool's band from the chain's point to the mouse, and the crosshair's
// location text beside its mark. `band` tells which of the two a case shows.
struct ToolOverlayCase {
  const char* name;
  void (*show)(Editor&);
  bool band;
};

// The fixture's view after start-up is scale 1 at the origin, so surface and map points
// coincide: the mark at (600, 900) is the game location -900, -600.
inline const ToolOverlayCase kToolOverlayCases[] = {
    {"rubber band",
     [](Editor& ed) {
       chooseTool(ed, ed, ed, ed, ed, ed.controls, Tool::line);
       mapPress(ed, MouseButton::left, {}, {300, 300});
       mapMove(ed, MouseButton::none, {}, {900, 600});
     },
     true},
    {"crosshair text",
     [](Editor& ed) {
       chooseTool(ed, ed, ed, ed, ed, ed.controls, Tool::crosshair);
       mapPress(ed, MouseButton::left, {}, {600, 900});
     },
     false},
};

// Whether `call` is the case's overlay as a frame paints it: the band a black line in the
// frame's pen width, the text red, 12 points, bold, 20 twips right of and 300 above the mark.
inline ::testing::AssertionResult isToolOverlay(const SurfaceCall& call, const ToolOverlayCase& c,
                                                const Editor& ed) {
  if (c.band) {
    if (call.kind != SurfaceCall::Line) return ::testing::AssertionFailure() << "not a line";
    if (call.x1 != 300 || call.y1 != 300 || call.x2 != 900 || call.y2 != 600)
      return ::testing::AssertionFailure() << "a line from " << call.x1 << ", " << call.y1 << " to "
                                           << call.x2 << ", " << call.y2;
    if (call.pen != kBlack) return ::testing::AssertionFailure() << "not black";
    if (call.penWidth != ed.frames.surfacePenWidth)
      return ::testing::AssertionFailure() << "pen width " << call.penWidth << " instead of "
                                           << ed.frames.surfacePenWidth;
    return ::testing::AssertionSuccess();
  }
  if (call.kind != SurfaceCall::Text) return ::testing::AssertionFailure() << "not a text";
  if (call.text != "Loc: -900 , -600") return ::testing::AssertionFailure() << "the text \"" << call.text << "\"";
  if (call.x1 != 620 || call.y1 != 600)
    return ::testing::AssertionFailure() << "at " << call.x1 << ", " << call.y1;
  if (call.pen != kPureRed || call.fontPoints != 12 || !call.bold)
    return ::testing::AssertionFailure() << "not red 12 point bold";
  return ::testing::AssertionSuccess();
}

}  // namespace cartovane::testing
