#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "document/map_document.h"
#include "interaction/floors.h"

namespace cartovane {

struct Controls;
struct Editor;
class History;
struct RenderOptions;
struct Services;
struct Viewport;
struct Zone;

// Typed text read as a list of numbers separated by commas, each in the field grammar of
// a map row ("10", "-2.5", " 1e3 "). Either the numbers, as many as `names` at most and
// `least` at least, or the reason the text was refused, naming the field ("dy is not a
// number").
struct TypedNumbers {
  std::vector<float> values;
  std::string refusal;  // "" when the text was read
};
TypedNumbers readTypedNumbers(std::string_view text, const std::vector<std::string>& names, std::size_t least);

// Moves every selected record, of every layer, by the offset, as one step named after the
// count; lines move both ends. Refused (0, no step) when a moved point would leave the
// float range, since such a point could not be read back from the file. The number moved.
std::size_t moveSelectionBy(MapDocument& doc, History& history, const MapVertex& offset);

// Edit > Move Selection...: asks for "dx, dy, dz" (dz may be left out) and moves the
// selection by it. Text that is not such an offset is refused with a message and nothing
// moves; with nothing selected a message says so and nothing is asked.
void askMoveSelection(Editor& ed);
// The same without the frame: true when the selection moved.
bool moveSelectionAsked(Zone& zone, Services& services, Controls& controls);

// A record's height as the height filter judges it: a line's first end, a label's point.
// Selects exactly the records of the visible layers whose height lies from `low` to
// `high`, both included (in either order); the number selected.
std::size_t selectByHeight(MapDocument& doc, const RenderOptions& options, float low, float high);

// The floors of the lines of the visible layers (findFloors of their heights), the lowest
// and the highest widened to take in the labels of those layers, and how the height
// dialog offers each: "from, to  (N lines)".
std::vector<Floor> visibleFloors(const MapDocument& doc, const RenderOptions& options);
std::string floorChoice(const Floor& floor);

// Edit > Select by Height...: asks for "from, to", offering the floors (the one holding
// the current Z proposed); the answer becomes the selection. A note in parentheses after
// the two numbers is passed over, so a floor picked from the list reads as typed.
void askSelectByHeight(Editor& ed);
// Its question: the heights typed or picked, in the order given (either way round); none
// when cancelled, or when the answer is no range (which a message names).
struct HeightRange {
  float from = 0, to = 0;
};
std::optional<HeightRange> askHeightRange(const Zone& zone, const Viewport& viewport, Services& services);

// Edit > Move Selection to Layer: the selected records of other layers go to `layer`, as
// one step; both layers then differ from their files, and a save writes each record into
// its new layer's file. A hidden layer is shown, so the records stay in sight. With
// nothing selected, or all of it there already, a message says so. The number moved.
std::size_t moveSelectionToLayer(Editor& ed, MapLayer layer);
// The same without the frame.
std::size_t moveSelectedToLayer(Zone& zone, Viewport& viewport, Services& services, Controls& controls,
                                MapLayer layer);

}  // namespace cartovane
