/*
 * Wires the editor to the fixture's fakes before the optional start-up uses them, then resets the
 * surface so tests see only their own drawing calls.
 */
#include "editor/shell.h"
#include "support/fakes.h"

namespace cartovane::testing {

EditorFixture::EditorFixture(bool runStartUp) {
  ed.surface = &surface;
  ed.dialogs = &dialogs;
  ed.settings = &settings;
  ed.underlay = std::make_unique<FakePicture>(505, 386, "parchment");
  ed.makeBuiltInUnderlay = [] { return std::make_unique<FakePicture>(505, 386, "parchment"); };
  ed.mesh = std::make_unique<FakePicture>(1024, 768, "mesh");
  if (runStartUp) {
    startUp(ed);
    beginRunning(ed);
  }
  surface.reset();
}

}  // namespace cartovane::testing
