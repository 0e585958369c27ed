#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <functional>
#include <random>
#include <vector>

#include "editor/editor.h"
#include "interaction/zoom.h"
#include "support/fakes.h"

namespace cartovane {
namespace {

using testing::PartsFixture;

// Height stays 0 because the fit looks at x and y only.
MapLine lineFrom(float x1, float y1, float x2, float y2) {
  MapLine l;
  l.start = {x1, y1, 0};
  l.end = {x2, y2, 0};
  return l;
}

MapLabel labelAt(float x, float y) {
  MapLabel p;
  p.position = {x, y, 0};
  return p;
}

// Whether some line end or label lies outside the surface in the parts' view, each
// record tested by itself.
bool recordOutside(const PartsFixture& parts) {
  const MapVertex topLeft = parts.viewport.view.screenToWorld(0, 0);
  const Surface& surface = *parts.viewport.surface;
  const MapVertex bottomRight = parts.viewport.view.screenToWorld(surface.width(), surface.height());
  bool outside = false;
  auto test = [&](const MapVertex& v) {
    if (v.x < topLeft.x || v.x > bottomRight.x || v.y < topLeft.y || v.y > bottomRight.y) outside = true;
  };
  for (const MapLine& l : parts.zone.doc.lines()) {
    test(l.start);
    test(l.end);
  }
  for (const MapLabel& p : parts.zone.doc.labels()) test(p.position);
  return outside;
}

// The fit as the window has always done it, one scale per half step, with every record
// tested at every step. fitToContent must end in exactly the same state, unless this
// leaves content outside at the strip's lowest scale.
void steppingFit(PartsFixture& parts) {
  const float w = parts.viewport.surface->width();
  const float h = parts.viewport.surface->height();
  if (!parts.zone.doc.lines().empty()) {
    setCurrentScale(parts.navigation(), 1.0f);
    parts.viewport.view.offsetX = 0;
    parts.viewport.view.offsetY = 0;
    float minX = parts.zone.doc.lines()[0].start.x, maxX = minX;
    float minY = parts.zone.doc.lines()[0].start.y, maxY = minY;
    auto extend = [&](const MapVertex& v) {
      if (v.x < minX) minX = v.x;
      if (v.x > maxX) maxX = v.x;
      if (v.y < minY) minY = v.y;
      if (v.y > maxY) maxY = v.y;
    };
    for (const MapLine& l : parts.zone.doc.lines()) {
      extend(l.start);
      extend(l.end);
    }
    for (const MapLabel& p : parts.zone.doc.labels()) extend(p.position);
    parts.viewport.view.offsetX = w / 2 - (minX + maxX) / 2;
    parts.viewport.view.offsetY = h / 2 - (minY + maxY) / 2;
  }
  parts.bench.pointer.zoomCentre = {w / 2, h / 2};
  parts.services.dialogs->processEvents();
  for (;;) {
    const bool outside = recordOutside(parts);
    if (!outside && parts.viewport.view.currentScale < 100) {
      setCurrentScale(parts.navigation(), parts.viewport.view.currentScale + 0.5f);
      continue;
    }
    if (!outside) break;
    setCurrentScale(parts.navigation(), parts.viewport.view.currentScale - 0.5f);
    break;
  }
}

// Records placed as a file would hold them, without a step of the history.
void add(Zone& zone, const std::vector<MapLine>& lines, const std::vector<MapLabel>& labels) {
  UnobservedChanges fixture(zone.doc);
  for (const MapLine& l : lines) zone.doc.addLine(l);
  for (const MapLabel& p : labels) zone.doc.addLabel(p);
}

// A document and the view it is met with. The default surface of 15000 x 10500 has its middle at
// (7500, 5250).
struct Scene {
  std::vector<MapLine> lines;
  std::vector<MapLabel> labels;
  float surfaceW = 15000, surfaceH = 10500;
  float startScale = 1, startOffsetX = 0, startOffsetY = 0;
  float markerX = 180;
};

void load(PartsFixture& f, const Scene& s) {
  f.surface.resize(s.surfaceW, s.surfaceH);
  add(f.zone, s.lines, s.labels);
  setCurrentScale(f.navigation(), s.startScale);
  // The keyboard zoom may leave a scale outside the strip's range and the marker elsewhere.
  f.viewport.view.currentScale = s.startScale;
  f.controls.scaleMarkerX = s.markerX;
  f.viewport.view.offsetX = s.startOffsetX;
  f.viewport.view.offsetY = s.startOffsetY;
}

void expectSameState(const PartsFixture& want, const PartsFixture& got) {
  EXPECT_EQ(got.viewport.view.currentScale, want.viewport.view.currentScale);
  EXPECT_EQ(got.viewport.view.offsetX, want.viewport.view.offsetX);
  EXPECT_EQ(got.viewport.view.offsetY, want.viewport.view.offsetY);
  EXPECT_EQ(got.bench.pointer.zoomCentre.x, want.bench.pointer.zoomCentre.x);
  EXPECT_EQ(got.bench.pointer.zoomCentre.y, want.bench.pointer.zoomCentre.y);
  EXPECT_EQ(got.controls.scaleCaption, want.controls.scaleCaption);
  EXPECT_EQ(got.controls.scaleMarkerX, want.controls.scaleMarkerX);
  EXPECT_EQ(got.dialogs.processEventsCalls, want.dialogs.processEventsCalls);
  // The fit is the view's business: it leaves the records as the events left them.
  EXPECT_EQ(got.zone.doc.revision(), want.zone.doc.revision());
}

// Where the stepping leaves content outside at the strip's lowest scale, the fit goes
// below the strip: the content's extent centred, at the largest scale at which it fits,
// not below kLowestScale; the strip's marker at its left end.
void expectFittedBelowStrip(const PartsFixture& f) {
  const float w = f.surface.width(), h = f.surface.height();
  const float scale = f.viewport.view.currentScale;
  EXPECT_LE(scale, kMinScale);
  EXPECT_GE(scale, kLowestScale);
  EXPECT_EQ(f.controls.scaleCaption, scaleCaption(scale));
  EXPECT_EQ(f.controls.scaleMarkerX, ScaleReadout::kScaleStripLeft);
  EXPECT_EQ(f.bench.pointer.zoomCentre.x, w / 2);
  EXPECT_EQ(f.bench.pointer.zoomCentre.y, h / 2);
  if (scale > kLowestScale) {
    EXPECT_FALSE(recordOutside(f));
  }
  double minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
  const auto extend = [&](const MapVertex& v) {
    minX = std::min(minX, double(v.x)), maxX = std::max(maxX, double(v.x));
    minY = std::min(minY, double(v.y)), maxY = std::max(maxY, double(v.y));
  };
  for (const MapLine& l : f.zone.doc.lines()) {
    extend(l.start);
    extend(l.end);
  }
  for (const MapLabel& p : f.zone.doc.labels()) extend(p.position);
  if (!std::isfinite(maxX - minX) || !std::isfinite(maxY - minY)) return;
  const SurfacePoint centre = f.viewport.view.toSurface({float((minX + maxX) / 2), float((minY + maxY) / 2), 0});
  EXPECT_NEAR(centre.x, w / 2, 0.5f);
  EXPECT_NEAR(centre.y, h / 2, 0.5f);
  // A little larger and it would not fit.
  if (scale > kLowestScale && scale < kMinScale) {
    EXPECT_TRUE((maxX - minX) * scale * 1.0001 > w || (maxY - minY) * scale * 1.0001 > h);
  }
}

// Documents of every shape: empty, labels only, tiny to huge spreads, near and far from
// the origin, and coordinates on a coarse grid so that points often sit exactly on an
// edge of the visible rectangle.
Scene randomScene(std::mt19937& rng) {
  auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
  auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
  Scene s;
  // At least a quarter of the scenes have no lines, and at least a third no labels, so the
  // uncentred and the empty document come up often.
  const int lineCount = pick(4) == 0 ? 0 : pick(40);
  const int labelCount = pick(3) == 0 ? 0 : pick(12);
  const bool grid = pick(3) == 0;
  // The exponent is drawn evenly, from 0.01 to about 50000, so tiny spreads are as frequent as
  // huge ones.
  const float spread = std::pow(10.0f, uniform(-2, 4.7f));
  const float cx = pick(3) == 0 ? 0 : uniform(-30000, 30000);
  const float cy = pick(3) == 0 ? 0 : uniform(-30000, 30000);
  // Either axis may be the one that leaves the surface first.
  const float gridStep[] = {125.0f * float(1 + pick(3)), 125.0f * float(1 + pick(3))};
  auto coordinate = [&](float centre, int axis) {
    // Multiples from -4 to 4 of 125, 250 or 375. A box from -1500 to 1500 centred on the default
    // surface meets its edge exactly at scale 5: 7500 + 5 * 1500 = 15000.
    if (grid) return float(pick(9) - 4) * gridStep[axis];
    return centre + uniform(-spread, spread);
  };
  auto x = [&] { return coordinate(cx, 0); };
  auto y = [&] { return coordinate(cy, 1); };
  for (int i = 0; i < lineCount; ++i) s.lines.push_back(lineFrom(x(), y(), x(), y()));
  for (int i = 0; i < labelCount; ++i) s.labels.push_back(labelAt(x(), y()));
  // Grid scenes keep the default surface, since a random size would seldom let their points fall
  // on an edge. Others range from 150 x 150 to 30135 x 21135.
  if (!grid) {
    s.surfaceW = 15.0f * float(10 + pick(2000));
    s.surfaceH = 15.0f * float(10 + pick(1400));
  }
  // Half the scenes start at 1, the rest anywhere from 0.2 to 130, which includes starts above the
  // limit of 100.
  s.startScale = pick(2) ? 1.0f : uniform(0.2f, 130);
  s.startOffsetX = pick(2) ? 0 : uniform(-20000, 20000);
  s.startOffsetY = pick(2) ? 0 : uniform(-20000, 20000);
  s.markerX = uniform(0, 4000);
  return s;
}

TEST(FitToContent, EndsExactlyWhereTheSteppingEnds) {
  std::mt19937 rng(20240611);
  for (int i = 0; i < 3000; ++i) {
    const Scene scene = randomScene(rng);
    SCOPED_TRACE(::testing::Message() << "scene " << i << ": " << scene.lines.size() << " lines, "
                                      << scene.labels.size() << " labels, start scale "
                                      << scene.startScale);
    PartsFixture want, got;
    load(want, scene);
    load(got, scene);
    steppingFit(want);
    fitToContent(got.navigation());
    if (want.viewport.view.currentScale == kMinScale && recordOutside(want))
      expectFittedBelowStrip(got);
    else
      expectSameState(want, got);
    if (::testing::Test::HasFailure()) break;
  }
}

void removeEveryLine(PartsFixture& parts) {
  while (parts.zone.doc.lineCount() > 0) parts.zone.doc.removeLastLine();
}

// The events the fit lets through may change the records and the view before it steps.
class EventfulDialogs : public testing::FakeDialogs {
 public:
  std::function<void()> duringEvents;
  void processEvents() override {
    // The base call does the counting, so it has to stay when a hook is added.
    FakeDialogs::processEvents();
    if (duringEvents) duringEvents();
  }
};

TEST(FitToContent, StepsOverWhatTheEventsLeft) {
  struct Case {
    const char* name;
    std::function<void(PartsFixture&)> event;
  };
  const Case cases[] = {
      {"nothing changes", [](PartsFixture&) {}},
      {"a far line is drawn", [](PartsFixture& parts) { parts.zone.doc.addLine(lineFrom(0, 0, 900, 40)); }},
      // Records are not edited in place: the line goes and comes back with its start
      // moved inwards.
      {"a point is moved inwards",
       [](PartsFixture& parts) {
         MapLine moved = parts.zone.doc.line(0);
         moved.start = {1, 1, 0};
         parts.zone.doc.setLineSelected(0, true);
         parts.zone.doc.removeSelected();
         parts.zone.doc.addLine(moved);
       }},
      {"every line is deleted", removeEveryLine},
      {"a keyboard zoom beyond the strip, then a far label",
       [](PartsFixture& parts) {
         parts.viewport.view.currentScale = 120;
         parts.controls.scaleCaption = scaleCaption(parts.viewport.view.currentScale);
         parts.zone.doc.addLabel(labelAt(100000, 0));
       }},
      {"a keyboard zoom beyond the strip, then the content shrinks",
       [](PartsFixture& parts) {
         parts.viewport.view.currentScale = 120;
         parts.controls.scaleCaption = scaleCaption(parts.viewport.view.currentScale);
         removeEveryLine(parts);
         parts.zone.doc.addLine(lineFrom(-1, -1, 1, 1));
         parts.viewport.view.offsetX = 7500;
         parts.viewport.view.offsetY = 5250;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene scene;
    scene.lines = {lineFrom(-30, -20, 50, 10), lineFrom(5, 5, -8, 60)};
    scene.labels = {labelAt(12, -12)};
    PartsFixture want, got;
    EventfulDialogs wantEvents, gotEvents;
    want.services.dialogs = &wantEvents;
    got.services.dialogs = &gotEvents;
    wantEvents.duringEvents = [&] { c.event(want); };
    gotEvents.duringEvents = [&] { c.event(got); };
    load(want, scene);
    load(got, scene);
    steppingFit(want);
    fitToContent(got.navigation());
    expectSameState(want, got);
    EXPECT_EQ(gotEvents.processEventsCalls, 1);
  }
}

TEST(FitToContent, EdgeCasesOfTheStepping) {
  struct Case {
    const char* name;
    Scene scene;
    float scale;  // what the fit ends with
    bool belowStrip = false;
  };
  Scene empty;
  empty.startOffsetX = 321;
  Scene labelsOnly;
  labelsOnly.labels = {labelAt(10, 10), labelAt(20, 30)};
  labelsOnly.startOffsetX = 100;
  labelsOnly.startOffsetY = 100;
  Scene tooWide;  // wider than the surface at scale 1
  tooWide.lines = {lineFrom(-20000, 0, 20000, 0)};
  Scene aboveTheStrip;  // the keyboard zoom can leave the scale above 100
  aboveTheStrip.startScale = 130;
  Scene wideAboveTheStrip = tooWide;
  wideAboveTheStrip.labels = {labelAt(0, 0)};
  Scene tooWideForAnyScale;
  tooWideForAnyScale.lines = {lineFrom(-1e7f, 0, 1e7f, 0)};
  Scene wideLabelsOnly;  // not centred at scale 1, since there are no lines
  wideLabelsOnly.labels = {labelAt(-30000, 500), labelAt(10000, 900)};
  wideLabelsOnly.startOffsetX = 4000;
  const Case cases[] = {
      {"empty document grows to 100", empty, 100},
      // Labels at (10..20, 10..30) seen from offset (100, 100) leave the 15000 x 10500
      // surface once the scale passes (10500 - 100) / 30 = 346: the scale reaches 100.
      {"labels only keep the offset", labelsOnly, 100},
      // 40000 wide on 15000: 15000 / 40000 centred, below the strip.
      {"outside at scale 1 and at 0.5 fits below the strip", tooWide, 0.375f, true},
      {"above 100 with nothing outside stays", aboveTheStrip, 130},
      // Lines are centred at scale 1, where this content is still outside.
      {"outside after centring", wideAboveTheStrip, 0.375f, true},
      {"too wide for any scale ends at the lowest", tooWideForAnyScale, kLowestScale, true},
      {"labels only are centred below the strip", wideLabelsOnly, 0.375f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PartsFixture want, got;
    load(want, c.scene);
    load(got, c.scene);
    steppingFit(want);
    fitToContent(got.navigation());
    EXPECT_EQ(got.viewport.view.currentScale, c.scale);
    if (c.belowStrip)
      expectFittedBelowStrip(got);
    else
      expectSameState(want, got);
  }
}

TEST(FitToContent, LabelsOnlyAndEmptyDocumentsKeepTheOffset) {
  PartsFixture f;
  add(f.zone, {}, {labelAt(-50, 40)});
  f.viewport.view.offsetX = 7500;
  f.viewport.view.offsetY = 5250;
  fitToContent(f.navigation());
  EXPECT_EQ(f.viewport.view.offsetX, 7500);
  EXPECT_EQ(f.viewport.view.offsetY, 5250);
  // The label would leave the surface only beyond scale 131 (40 * s > 5250).
  EXPECT_EQ(f.viewport.view.currentScale, 100);
}

TEST(FitToContent, LeavesEveryPointOnTheSurface) {
  std::mt19937 rng(7);
  for (int i = 0; i < 200; ++i) {
    PartsFixture f;
    const float spread = std::pow(10.0f, std::uniform_real_distribution<float>(0, 4.5f)(rng));
    std::uniform_real_distribution<float> coordinate(-spread, spread);
    const float shift = std::uniform_real_distribution<float>(-5000, 5000)(rng);
    std::vector<MapLine> lines;
    for (int k = 0; k < 20; ++k)
      lines.push_back(lineFrom(shift + coordinate(rng), coordinate(rng), shift + coordinate(rng),
                               coordinate(rng)));
    add(f.zone, lines, {});
    fitToContent(f.navigation());
    ASSERT_GT(f.viewport.view.currentScale, kLowestScale);
    for (const MapLine& l : f.zone.doc.lines()) {
      for (const MapVertex& v : {l.start, l.end}) {
        const SurfacePoint at = f.viewport.view.toSurface(v);
        EXPECT_GE(at.x, -0.01f);
        EXPECT_LE(at.x, f.surface.width() + 0.01f);
        EXPECT_GE(at.y, -0.01f);
        EXPECT_LE(at.y, f.surface.height() + 0.01f);
      }
    }
  }
}

TEST(FitToContent, GrowsLessForContentFarFromTheOrigin) {
  PartsFixture near, far;
  add(near.zone, {lineFrom(-40, -40, 40, 40)}, {});
  add(far.zone, {lineFrom(960, 960, 1040, 1040)}, {});
  fitToContent(near.navigation());
  fitToContent(far.navigation());
  EXPECT_LT(far.viewport.view.currentScale, near.viewport.view.currentScale);
  EXPECT_GT(far.viewport.view.currentScale, 1);
}

TEST(FitToContent, CentresTheContentAndZoomsAboutTheMiddle) {
  PartsFixture f;
  add(f.zone, {lineFrom(1000, 2000, 3000, 2500)}, {labelAt(500, 2200)});
  centreOnContent(f.navigation());
  EXPECT_EQ(f.viewport.view.currentScale, 1);
  // The box runs from (500, 2000) to (3000, 2500): its centre (1750, 2250) goes to the middle.
  EXPECT_EQ(f.viewport.view.offsetX, 7500 - 1750);
  EXPECT_EQ(f.viewport.view.offsetY, 5250 - 2250);

  fitToContent(f.navigation());
  EXPECT_EQ(f.bench.pointer.zoomCentre.x, 7500);
  EXPECT_EQ(f.bench.pointer.zoomCentre.y, 5250);
  EXPECT_EQ(f.dialogs.processEventsCalls, 1);
}

TEST(FitToContent, ALoadedLayerAfterAFitKeepsTheScale) {
  // On the strip, and below it, where the marker stands at the strip's left end.
  for (const MapLine& line : {lineFrom(-123, 45, 678, -90), lineFrom(-40000, 45, 40000, -90)}) {
    SCOPED_TRACE(line.start.x);
    PartsFixture f;
    add(f.zone, {line}, {});
    fitToContent(f.navigation());
    const View fitted = f.viewport.view;
    reapplyStripZoom(f.navigation());
    EXPECT_EQ(f.viewport.view, fitted);
  }
}

// A window manager may give the window its size (maximized, as the last run left it) while
// the files named at start load: the fit is the one made for the size the events left.
TEST(FitToContent, ASurfaceResizedByTheEventsIsFittedAtItsNewSize) {
  EventfulDialogs events, quiet;
  PartsFixture got, want;
  got.services.dialogs = &events;
  want.services.dialogs = &quiet;
  const Scene scene{{lineFrom(-3270, -3157, 3106, 2957)}, {}, 7000, 5000};
  load(got, scene);
  events.duringEvents = [&] { got.surface.resize(14985, 11070); };
  Scene maximized = scene;
  maximized.surfaceW = 14985;
  maximized.surfaceH = 11070;
  load(want, maximized);
  fitToContent(got.navigation());
  fitToContent(want.navigation());
  EXPECT_EQ(got.viewport.view.currentScale, 1.5f);
  expectSameState(want, got);
  EXPECT_EQ(events.processEventsCalls, 1);
}

TEST(CentreOnContent, NothingWithoutLines) {
  PartsFixture f;
  add(f.zone, {}, {labelAt(100, 100)});
  setCurrentScale(f.navigation(), 3);
  f.viewport.view.offsetX = 40;
  centreOnContent(f.navigation());
  EXPECT_EQ(f.viewport.view.currentScale, 3);
  EXPECT_EQ(f.viewport.view.offsetX, 40);
}

}  // namespace
}  // namespace cartovane
