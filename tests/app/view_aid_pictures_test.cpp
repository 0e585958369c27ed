// The view aids on the real QImage surface: a frame that skips, culls or batches must paint
// the grid and the fade to the pixel as a plain full redraw does, through pans, zooms and
// steps of the Z level.
#include <gtest/gtest.h>

#include <QImage>
#include <functional>
#include <memory>
#include <string>

#include "app/artwork.h"
#include "app/qimage_surface.h"
#include "editor/display_options.h"
#include "editor/map_input.h"
#include "editor/navigation_commands.h"
#include "editor/open_map.h"
#include "editor/shell.h"
#include "interaction/input.h"
#include "interaction/zoom.h"
#include "render/view_aids.h"
#include "support/fakes.h"

namespace cartovane {
namespace {

// One editor painting into its own 400 by 300 image. The test runs two of them with the same
// artwork and the same changes, so the frame switches set here are the only difference between
// them.
struct Side {
  testing::EditorFixture f;
  QImageSurface surface{QSize(400, 300)};
  Editor& ed = f.ed;

  explicit Side(bool saving) {
    ed.surface = &surface;
    ed.underlay = std::make_unique<QtPicture>(parchmentImage());
    ed.mesh = std::make_unique<QtPicture>(meshImage());
    // With both switches off a Side gives the reference picture, which skipping and culling must
    // match to the pixel.
    ed.frames.skipUnchanged = saving;
    ed.frames.cullOutside = saving;
  }
};

TEST(ViewAidPictures, SavingFramesPaintTheAidsAsFullRedrawsDo) {
  SKIP_WITHOUT_SHARED_MAPS("butcher.txt", "butcher_2.txt");
  Side saving(true), plain(false);
  auto both = [&](const std::function<void(Editor&)>& change) {
    change(saving.ed);
    change(plain.ed);
  };
  // Nothing changes between the two rounds, so the second is where a frame can be skipped and the
  // picture already there must still be right. A failing ASSERT leaves only this lambda, so the
  // later steps still run.
  auto frames = [&](const std::string& what) {
    for (int i = 0; i < 2; ++i) {
      runFrame(saving.ed);
      runFrame(plain.ed);
      ASSERT_EQ(saving.surface.image(), plain.surface.image()) << what << ", frame " << i;
    }
  };
  both([](Editor& e) {
    ASSERT_TRUE(loadMapFile(e, e, e, e, e.controls, testing::sharedMap("butcher.txt"), 0));
    ASSERT_TRUE(loadMapFile(e, e, e, e, e.controls, testing::sharedMap("butcher_2.txt"), 2));
    toggleGrid(e);
    toggleFadeByHeight(e);
  });
  frames("fitted");

  struct Step {
    const char* what;
    std::function<void(Editor&)> change;
  };
  // The steps add up, each starting from the state the one before it left: "grid off" is compared
  // at scale 0.5, on black, with the narrowed range.
  const Step steps[] = {
      {"zoomed in", [](Editor& e) { setCurrentScale(navigation(e, e, e, e.controls, e.dialogs), 8); }},
      {"panned off the origin", [](Editor& e) { mapKeyDown(e, Key::left, Modifiers{.shift = true}); }},
      {"Z raised", [](Editor& e) {
         // The wheel steps the Z level while Z is held; without the key-up the later steps would
         // run with Z still down.
         mapKeyDown(e, Key::z, {});
         for (int i = 0; i < 6; ++i) wheelTurned(e, 120);
         mapKeyUp(e, Key::z, {});
       }},
      {"range narrowed", [](Editor& e) { e.render.heightRange = 20; }},
      {"zoomed far out", [](Editor& e) { setCurrentScale(navigation(e, e, e, e.controls, e.dialogs), 0.5f); }},
      {"dark background", [](Editor& e) {
         e.render.underlayOn = false;
         e.surface->setBackgroundColour(kBlack);
       }},
      {"grid off", [](Editor& e) { toggleGrid(e); }},
      {"fade off", [](Editor& e) { toggleFadeByHeight(e); }},
  };
  for (const Step& s : steps) {
    both(s.change);
    frames(s.what);
  }
}

}  // namespace
}  // namespace cartovane
