#pragma once

namespace cartovane {

struct Editor;
struct Services;
struct ToolBench;
struct Viewport;
struct Zone;

// Tools > "Plot Intersection": with exactly two lines selected, extends each from its
// nearer end to where they cross, at the current Z in the active colour, as one step.
void plotIntersection(Editor& ed);
void plotSelectedIntersection(Zone& zone, const Viewport& viewport, const ToolBench& bench, Services& services);
// Tools > "Find Label by Keyword": asks for a keyword and selects the labels holding it.
void findLabelsByKeyword(Editor& ed);

}  // namespace cartovane
