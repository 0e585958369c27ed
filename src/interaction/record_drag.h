#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "document/map_document.h"
#include "interaction/tool.h"
#include "render/overlays.h"
#include "render/surface.h"

namespace cartovane {

// Twips the mouse must go from the press before a drag moves anything: a press and
// release within the reach of a click (4 pixels) stay a click, so a hand that shakes a
// little while clicking a selected record never shifts the map.
inline constexpr float kDragStart = 4 * kTwipsPerPixel;

// A Pointer drag of what is selected: the whole selection, or one end point of a selected
// line together with every end point drawn at exactly the same place (x, y and z), so that
// a chain of lines stays joined while one of its corners is moved. The records follow the
// mouse in map units, heights unchanged; every move replaces them as they were at the
// press, moved by the whole way the mouse has gone, so merged or skipped moves lose
// nothing. All moves of one drag are one step of the history. When the records change
// under the drag (an undo from the keyboard), it lets go of them.
class RecordDrag {
 public:
  // What a press at `at` grabs: the nearest end point of a selected line drawn now within
  // the reach of a click, else the selection when a selected record lies under the press;
  // nullopt when the press is not on the selection. To be asked before the press changes
  // the selection: the drag moves the selection as it was.
  static std::optional<RecordDrag> grab(const ToolContext& ctx, SurfacePoint at);

  // The press is done with the selection: the document as the drag leaves it.
  void pressed(const MapDocument& doc) { revision_ = doc.revision(); }
  // A move with the button held. The first one beyond kDragStart puts back the selection
  // the press found and starts the step.
  void follow(ToolContext& ctx, SurfacePoint at);
  // The release: a moved end point snaps, as a Line press does, to a drawn end point other
  // than the moved ones within 8 pixels of where it is drawn.
  void release(ToolContext& ctx);
  void overlay(Overlays& out) const;

 private:
  struct LinePart {
    std::uint32_t index;
    MapLine before;
    bool start, end;  // which of its ends move
  };
  struct LabelPart {
    std::uint32_t index;
    MapLabel before;
  };

  // Replaces every moved record by `place` of its moved points, inside a step of this drag;
  // nothing when a point would leave the float range.
  template <typename Place>
  void moveAll(ToolContext& ctx, Place place);
  std::vector<std::uint64_t> movedEndKeys() const;
  MapVertex grabbedNow(float dx, float dy) const;

  SurfacePoint pressAt_{};
  MapVertex pressMap_{};
  bool endPoint_ = false;
  MapVertex grabbed_{};  // the grabbed end point as it was
  std::vector<LinePart> lines_;
  std::vector<LabelPart> labels_;
  std::vector<std::uint32_t> selectedLines_, selectedLabels_;  // the selection at the press
  std::string stepName_;
  std::uint64_t revision_ = 0;
  bool started_ = false;
  bool letGo_ = false;
  MapVertex offset_{};  // the way moved so far, in map units
  std::optional<Overlays::EndPoint> marker_;
};

}  // namespace cartovane
