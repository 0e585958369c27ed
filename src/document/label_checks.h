#pragma once

#include <vector>

#include "document/lint.h"
#include "document/map_document.h"

namespace cartovane {

// Two labels of one text this near each other (in x, y and z) say the same thing twice.
inline constexpr float kSameLabelDistance = 50;

// The labels of a file are judged as the editor shows them once it has fitted the file
// to a map area of kFitWidth x kFitHeight pixels (the size cartovane-tool render draws):
// the scale is the one the fit steps to, and a label's text takes the font's pixel size in
// height and kLabelCharacterWidth of it per character, the average of the map's font.
inline constexpr int kFitWidth = 1000;
inline constexpr int kFitHeight = 700;
inline constexpr float kLabelCharacterWidth = 0.55f;

// The scale (twips per map unit) of that fit for the document's records.
float fittedScale(const MapDocument& doc);

// Adds, for each label with a non-empty text, a finding when an earlier label has the
// same text within kSameLabelDistance, or else when its text overlaps an earlier label's
// on the map at the fitted scale; the finding names the earliest such label by its row.
// `labelRows` holds the file row of each label.
void checkLabels(const MapDocument& doc, const std::vector<long>& labelRows,
                 std::vector<LintFinding>& findings);

}  // namespace cartovane
