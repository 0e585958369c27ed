#include "editor/tool_commands.h"

#include <string>
#include <vector>

#include "document/history.h"
#include "document/intersection.h"
#include "document/label_search.h"
#include "document/record_text.h"
#include "editor/editor.h"

namespace cartovane {

void plotIntersection(Editor& ed) {
  std::vector<const MapLine*> selected;
  for (std::size_t i = 0; i < ed.doc.lines().size(); ++i)
    if (ed.doc.lineSelected(i)) selected.push_back(&ed.doc.line(i));
  if (selected.size() != 2) {
    ed.dialogs->message("This function only works when you have exactly two lines selected, not " +
                        std::to_string(selected.size()));
    return;
  }
  const std::optional<CrossingExtensions> ext = crossingExtensions(*selected[0], *selected[1]);
  if (!ext) {
    ed.dialogs->message("Failed to find an intersection for these lines");
    return;
  }

  const float z = ed.view.currentZ;
  const Rgb colour = ed.palette.activeColor;
  const std::string texts[] = {lineFieldText(ext->fromA, ext->crossing, z, colour),
                               lineFieldText(ext->fromB, ext->crossing, z, colour)};
  StepScope step(ed.history, "Plot intersection");
  for (const std::string& text : texts) {
    if (Status s = ed.doc.addLineFromText(text); !s) {
      ed.dialogs->message(s.message());
      return;
    }
  }
}

void findLabelsByKeyword(Editor& ed) {
  const std::string answer = ed.dialogs->input("Enter keyword to search for", "Cartovane", "bank");
  if (answer.empty()) return;
  selectLabelsContaining(ed.doc, answer);
}

}  // namespace cartovane
