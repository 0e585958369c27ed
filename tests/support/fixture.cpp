/*
 * Connects the fixtures' fakes to an editor before the optional start-up runs. EditorFixture
 * passes one object for every part, PartsFixture separate ones; both end by clearing the surface's
 * record, so tests see only their own calls.
 */
#include "editor/shell.h"
#include "support/fakes.h"

namespace cartovane::testing {

// Surface, dialogs and settings are stored by address, so they must outlive their use through
// viewport and services.
void lendFakes(Viewport& viewport, Services& services, RecordingSurface& surface, FakeDialogs& dialogs,
               MemorySettings& settings) {
  viewport.surface = &surface;
  services.dialogs = &dialogs;
  services.settings = &settings;
  viewport.underlay = std::make_unique<FakePicture>(505, 386, "parchment");
  viewport.makeBuiltInUnderlay = [] { return std::make_unique<FakePicture>(505, 386, "parchment"); };
  viewport.mesh = std::make_unique<FakePicture>(1024, 768, "mesh");
}

EditorFixture::EditorFixture(bool runStartUp) {
  lendFakes(ed, ed, surface, dialogs, settings);
  if (runStartUp) {
    startUp(ed, ed, ed, ed, ed.controls);
    beginRunning(ed);
  }
  surface.reset();
}

PartsFixture::PartsFixture(bool runStartUp) {
  lendFakes(viewport, services, surface, dialogs, settings);
  if (runStartUp) {
    startUp(zone, viewport, bench, services, controls);
    beginRunning(viewport);
  }
  surface.reset();
}

}  // namespace cartovane::testing
