/*
 * Moves the selected records by an offset or onto another layer, and selects records by height.
 * The functions that ask run the dialogs and turn the answer into numbers through one shared
 * reader; moveSelectionBy and selectByHeight then work on the document without any dialog. Changes
 * to records go through a history step, while a selection by height opens none. Drawing is left to
 * the functions that take the whole Editor, which draw after the work is done.
 */
#include "editor/move_commands.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "document/field_text.h"
#include "document/history.h"
#include "document/map_text.h"
#include "document/number_text.h"
#include "editor/editor.h"
#include "editor/mirror.h"
#include "editor/status_text.h"

namespace cartovane {

namespace {

// The names serve twice: their number is the most fields readTypedNumbers takes, and the name at a
// field's index opens the refusal for that field.
const std::vector<std::string> kOffsetNames{"dx", "dy", "dz"};
const std::vector<std::string> kRangeNames{"from", "to"};

// Tested after adding, because two finite floats can sum to infinity.
bool finite(const MapVertex& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

MapVertex moved(const MapVertex& v, const MapVertex& by) { return {v.x + by.x, v.y + by.y, v.z + by.z}; }

std::size_t selectedCount(const MapDocument& doc) { return doc.selectedLineCount() + doc.selectedLabelCount(); }

// The range test has to come before the indexing; a record whose layer lies outside the table
// counts as hidden.
bool layerVisible(MapLayer layer, const RenderOptions& options) {
  return layer >= 0 && layer < kLayerCount && options.layerVisible[static_cast<std::size_t>(layer)];
}

}  // namespace

// Splits the text at its commas and reads each field. On success values holds at least `least` and
// at most names.size() numbers and refusal is empty; on a refusal values is empty. With three
// names and a least of 2, "10, -25" gives two values, while "5" is refused with "it holds 1 number
// where 2 or 3 are wanted".
TypedNumbers readTypedNumbers(std::string_view text, const std::vector<std::string>& names, std::size_t least) {
  TypedNumbers out;
  std::vector<std::string_view> fields;
  for (std::size_t at = 0;;) {
    // Every comma starts another field, even an empty one, so "1,,2" counts as three fields and an
    // empty text as one.
    const std::size_t comma = text.find(',', at);
    fields.push_back(text.substr(at, comma == std::string_view::npos ? std::string_view::npos : comma - at));
    if (comma == std::string_view::npos) break;
    at = comma + 1;
  }
  if (fields.size() < least || fields.size() > names.size()) {
    out.refusal = "it holds " + std::to_string(fields.size()) + (fields.size() == 1 ? " number" : " numbers") +
                  " where " + (least == names.size() ? std::to_string(least) : std::to_string(least) + " or " +
                                                                                     std::to_string(names.size())) +
                  " are wanted";
    return out;
  }
  for (std::size_t i = 0; i < fields.size(); ++i) {
    float value = 0;
    switch (readNumberField(fields[i], value)) {
      case FieldError::none:
        out.values.push_back(value);
        break;
      case FieldError::outOfRange:
        out.refusal = names[i] + " is beyond the range of map coordinates";
        // The fields before the bad one were already stored; they are dropped so that no caller
        // sees half an answer.
        out.values.clear();
        return out;
      case FieldError::notANumber:
        out.refusal = names[i] + " is not a number";
        out.values.clear();
        return out;
    }
  }
  return out;
}

// Works in two passes: the first builds moved copies of the selected records and gives up at the
// first coordinate that is not finite, the second writes them. So either the whole selection moves
// or the document is left untouched. A result of 0 means that nothing was selected or that a
// record would leave the float range.
std::size_t moveSelectionBy(MapDocument& doc, History& history, const MapVertex& offset) {
  std::vector<std::pair<std::size_t, MapLine>> lines;
  std::vector<std::pair<std::size_t, MapLabel>> labels;
  for (std::size_t i = 0; i < doc.lines().size(); ++i) {
    if (!doc.lineSelected(i)) continue;
    MapLine l = doc.line(i);
    l.start = moved(l.start, offset);
    l.end = moved(l.end, offset);
    if (!finite(l.start) || !finite(l.end)) return 0;
    lines.emplace_back(i, l);
  }
  for (std::size_t i = 0; i < doc.labels().size(); ++i) {
    if (!doc.labelSelected(i)) continue;
    MapLabel p = doc.label(i);
    p.position = moved(p.position, offset);
    if (!finite(p.position)) return 0;
    labels.emplace_back(i, std::move(p));
  }
  const std::size_t count = lines.size() + labels.size();
  if (count == 0) return 0;
  // Opened only once the move is certain, so a refused one opens no step.
  StepScope step(history, countedName("Move", count, "record"));
  for (const auto& [i, l] : lines) doc.replaceLine(i, l);
  for (const auto& [i, p] : labels) doc.replaceLabel(i, p);
  return count;
}

void askMoveSelection(Editor& ed) {
  if (moveSelectionAsked(ed, ed, ed.controls)) drawFrame(ed, ed, ed, ed, ed.controls);
}

// Returns true only when records were moved, which is when the caller has to redraw.
bool moveSelectionAsked(Zone& zone, Services& services, Controls& controls) {
  if (selectedCount(zone.doc) == 0) {
    services.dialogs->message(
        "Move Selection: no line or label is selected. Select the records to move, then choose it again.");
    return false;
  }
  // A refused offset is told, then asked for again with the text as it was typed, so a
  // slip is mended in place; Cancel ends it.
  for (std::string proposed = "0, 0, 0";;) {
    const std::string answer =
        services.dialogs->input("Move the selected records by (map units) dx, dy, dz:", "Move Selection", proposed);
    // An empty answer ends the command, so it never reaches the reader as a single empty field.
    if (answer.empty()) return false;
    proposed = answer;
    // Two numbers are enough: dz may be left out and then counts as 0.
    const TypedNumbers typed = readTypedNumbers(answer, kOffsetNames, 2);
    if (!typed.refusal.empty()) {
      services.dialogs->message("Move Selection: " + inQuotes(answer) + " is not an offset: " + typed.refusal +
                                ". Type the distances to move by as dx, dy, dz, e.g. 10, -25, 0. Nothing was moved.");
      continue;
    }
    const MapVertex offset{typed.values[0], typed.values[1], typed.values.size() > 2 ? typed.values[2] : 0.0f};
    // Accepting the proposed "0, 0, 0" unchanged ends here, without a step or a report.
    if (offset.x == 0 && offset.y == 0 && offset.z == 0) return false;
    const std::size_t moved = moveSelectionBy(zone.doc, zone.history, offset);
    // The selection was found not to be empty before the loop, so 0 is read here as a coordinate
    // out of range.
    if (moved == 0) {
      services.dialogs->message("Move Selection: moved by " + inQuotes(answer) +
                                ", a record would lie beyond the range of map coordinates. Nothing was moved.");
      continue;
    }
    reportDone(controls, countedName("Moved", moved, "record") + " by " + numberText(offset.x) + ", " +
               numberText(offset.y) + ", " + numberText(offset.z));
    return true;
  }
}

// The bounds may come in either order and both belong to the range: -300, -380 selects from -380
// to -300 inclusive. A line is judged by its start z alone, so one rising from -380 to -200 is
// selected by that range although its end lies outside.
std::size_t selectByHeight(MapDocument& doc, const RenderOptions& options, float low, float high) {
  if (high < low) std::swap(low, high);
  const auto within = [&](float z) { return low <= z && z <= high; };
  std::vector<std::uint32_t> lines, labels;
  for (std::size_t i = 0; i < doc.lines().size(); ++i) {
    const MapLine& l = doc.line(i);
    if (layerVisible(l.layer, options) && within(l.start.z)) lines.push_back(static_cast<std::uint32_t>(i));
  }
  for (std::size_t i = 0; i < doc.labels().size(); ++i) {
    const MapLabel& p = doc.label(i);
    if (layerVisible(p.layer, options) && within(p.position.z)) labels.push_back(static_cast<std::uint32_t>(i));
  }
  // The old selection goes even when nothing matched, so a result of 0 leaves nothing selected.
  doc.clearSelection();
  doc.selectLines(lines, false);
  doc.selectLabels(labels, false);
  return lines.size() + labels.size();
}

// Uses the start z of lines on visible layers, the same height selectByHeight tests, so a range
// offered here fits what picking it selects.
std::vector<Floor> visibleFloors(const MapDocument& doc, const RenderOptions& options) {
  std::vector<float> heights;
  heights.reserve(doc.lines().size());
  for (const MapLine& l : doc.lines())
    if (layerVisible(l.layer, options)) heights.push_back(l.start.z);
  std::vector<Floor> floors = findFloors(std::move(heights));
  // Labels stand a little above the floor they name: the lowest and the highest floor
  // reach out to take them in, so that a floor picked selects its labels too.
  if (floors.empty()) return floors;
  for (const MapLabel& p : doc.labels()) {
    const float z = p.position.z;
    // An infinite height would stretch a floor's range without end, so such a label is passed
    // over.
    if (!layerVisible(p.layer, options) || !std::isfinite(z)) continue;
    // With floors -380 to -370 and -100 to -90, a label at -60 raises the top floor's upper end to
    // -60, while one at -200 lies between them and changes nothing. The line counts stay as they
    // were.
    floors.front().from = std::min(floors.front().from, z);
    floors.back().to = std::max(floors.back().to, z);
  }
  return floors;
}

// This text is both shown and read back: askHeightRange cuts it at the "(" and splits the rest at
// the comma, so a change of form here has to be matched there.
std::string floorChoice(const Floor& floor) {
  return numberText(floor.from) + ", " + numberText(floor.to) + "  (" + std::to_string(floor.count) +
         (floor.count == 1 ? " line)" : " lines)");
}

// Offers the floors as choices but takes any typed range too. Nothing is returned on an empty
// answer or a refused one; unlike the offset, a refused range is not asked for again.
std::optional<HeightRange> askHeightRange(const Zone& zone, const Viewport& viewport, Services& services) {
  const std::vector<Floor> floors = visibleFloors(zone.doc, viewport.render);
  std::vector<std::string> choices;
  std::size_t current = 0;
  const float z = viewport.view.currentZ;
  bool found = false;
  for (std::size_t i = 0; i < floors.size(); ++i) {
    choices.push_back(floorChoice(floors[i]));
    // The first floor that holds the current Z is proposed; if none does, the first in the list
    // is.
    if (!found && floors[i].from <= z && z <= floors[i].to) current = i, found = true;
  }
  if (choices.empty()) {
    // No line to find floors in: the height window around the current level.
    choices.push_back(numberText(z - viewport.render.heightRange) + ", " + numberText(z + viewport.render.heightRange));
  }
  const std::string prompt =
      floors.size() > 1 ? "Select the records of the visible layers with a height from, to (map units), or "
                          "pick one of the " + std::to_string(floors.size()) + " floors found in the lines' heights:"
                        : "Select the records of the visible layers with a height from, to (map units):";
  const std::string answer = services.dialogs->inputWithChoices(prompt, "Select by Height", choices, current);
  if (answer.empty()) return std::nullopt;
  // A floor picked from the list carries its line count after the numbers.
  std::string_view numbers = answer;
  // "-380, -300  (12 lines)" is cut to the two numbers, and a typed range without a bracket is
  // read whole. The view points into answer, which must outlive it.
  if (const std::size_t note = numbers.find('('); note != std::string_view::npos) numbers = numbers.substr(0, note);
  const TypedNumbers typed = readTypedNumbers(numbers, kRangeNames, 2);
  if (!typed.refusal.empty()) {
    services.dialogs->message("Select by Height: " + inQuotes(answer) + " is not a range of heights: " + typed.refusal +
                              ". Type the lowest and the highest height as from, to, e.g. -380, -300.");
    return std::nullopt;
  }
  // The order is kept as typed: selectByHeight swaps the bounds itself, and the message about an
  // empty result sorts them.
  return HeightRange{typed.values[0], typed.values[1]};
}

void askSelectByHeight(Editor& ed) {
  const std::optional<HeightRange> range = askHeightRange(ed, ed, ed);
  if (!range) return;
  const std::size_t n = selectByHeight(ed.doc, ed.render, range->from, range->to);
  // Drawn before the message, so the cleared selection is already on screen when it opens.
  drawFrame(ed, ed, ed, ed, ed.controls);
  if (n == 0)
    ed.dialogs->message("Select by Height: no line or label of a visible layer has a height from " +
                        numberText(std::min(range->from, range->to)) + " to " +
                        numberText(std::max(range->from, range->to)) + ".");
}

// Returns how many records changed layer, and 0 for a layer out of range, an empty selection or
// records that are all there already. The caller draws.
std::size_t moveSelectedToLayer(Zone& zone, Viewport& viewport, Services& services, Controls& controls,
                                MapLayer layer) {
  if (layer < 0 || layer >= kLayerCount) return 0;
  MapDocument& doc = zone.doc;
  const std::string caption = layerCaption(zone.doc, layer);
  if (selectedCount(doc) == 0) {
    services.dialogs->message("Move Selection to Layer: no line or label is selected. Select the records to move to " +
                              caption + ", then choose it again.");
    return 0;
  }
  std::size_t count = 0;
  {
    // Opened without a name, because the name holds the count, which is known only after both
    // loops. It has to be named before the scope closes.
    StepScope step(zone.history);
    for (std::size_t i = 0; i < doc.lines().size(); ++i) {
      // Records already on the target layer are skipped, so the count in the step's name and the
      // report covers real moves only.
      if (!doc.lineSelected(i) || doc.line(i).layer == layer) continue;
      MapLine l = doc.line(i);
      l.layer = static_cast<std::int16_t>(layer);
      count += doc.replaceLine(i, l);
    }
    for (std::size_t i = 0; i < doc.labels().size(); ++i) {
      if (!doc.labelSelected(i) || doc.label(i).layer == layer) continue;
      MapLabel p = doc.label(i);
      p.layer = static_cast<std::int16_t>(layer);
      count += doc.replaceLabel(i, p);
    }
    if (count) zone.history.nameStep(countedName("Move", count, "record") + " to " + caption);
  }
  if (count == 0) {
    services.dialogs->message("Move Selection to Layer: every selected record is on " + caption + " already.");
    return 0;
  }
  reportDone(controls, countedName("Moved", count, "record") + " to " + caption);
  // Records moved onto a hidden layer would vanish without a word: its box is ticked, so
  // they stay in sight where they went.
  viewport.render.layerVisible[static_cast<std::size_t>(layer)] = true;
  return count;
}

// A result of 0 changed neither a record nor a layer's visibility, so no frame is drawn for it.
std::size_t moveSelectionToLayer(Editor& ed, MapLayer layer) {
  const std::size_t moved = moveSelectedToLayer(ed, ed, ed, ed.controls, layer);
  if (moved) drawFrame(ed, ed, ed, ed, ed.controls);
  return moved;
}

}  // namespace cartovane
