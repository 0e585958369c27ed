/*
 * Carries out two tools on the open map: one draws new lines up to the crossing of two selected
 * ones, the other selects labels by a keyword. Both take the document's selection as input or
 * output and speak to the user through the dialogs.
 */
#include "editor/tool_commands.h"

#include <string>
#include <vector>

#include "document/history.h"
#include "document/intersection.h"
#include "document/label_search.h"
#include "document/record_text.h"
#include "editor/editor.h"

namespace cartovane {

void plotSelectedIntersection(Zone& zone, const Viewport& viewport, const ToolBench& bench, Services& services) {
  std::vector<const MapLine*> selected;
  // Pointers into the document are gathered here, so the lines must not change until the crossing
  // is worked out.
  for (std::size_t i = 0; i < zone.doc.lines().size(); ++i)
    if (zone.doc.lineSelected(i)) selected.push_back(&zone.doc.line(i));
  if (selected.size() != 2) {
    services.dialogs->message("This function only works when you have exactly two lines selected, not " +
                              std::to_string(selected.size()));
    return;
  }
  const std::optional<CrossingExtensions> ext = crossingExtensions(*selected[0], *selected[1]);
  if (!ext) {
    services.dialogs->message("Failed to find an intersection for these lines");
    return;
  }

  const float z = viewport.view.currentZ;
  const Rgb colour = bench.palette.activeColor;
  // Both texts are finished before the first line is added, so nothing below reads `selected`
  // while the document changes.
  const std::string texts[] = {lineFieldText(ext->fromA, ext->crossing, z, colour),
                               lineFieldText(ext->fromB, ext->crossing, z, colour)};
  // One scope around both additions makes them a single history step.
  StepScope step(zone.history, "Plot intersection");
  for (const std::string& text : texts) {
    if (Status s = zone.doc.addLineFromText(text); !s) {
      services.dialogs->message(s.message());
      return;
    }
  }
}

void plotIntersection(Editor& ed) { plotSelectedIntersection(ed, ed, ed, ed); }

void findLabelsByKeyword(Editor& ed) {
  const std::string answer = ed.dialogs->input("Enter keyword to search for", "Cartovane", "bank");
  if (answer.empty()) return;
  selectLabelsContaining(ed.doc, answer);
}

}  // namespace cartovane
