#include "editor/clipboard_commands.h"

#include <cstdint>

#include "document/history.h"
#include "document/map_document.h"
#include "document/map_file.h"
#include "editor/editor.h"
#include "editor/status_text.h"

namespace cartovane {

namespace {

// A message box holds a screenful; a paste of many broken rows names the first of them
// and counts the rest.
constexpr std::size_t kRowsNamed = 20;

std::size_t selectedCount(const MapDocument& doc) { return doc.selectedLineCount() + doc.selectedLabelCount(); }

std::vector<std::uint32_t> indicesFrom(std::size_t first, std::size_t end) {
  std::vector<std::uint32_t> indices;
  indices.reserve(end - first);
  for (std::size_t i = first; i < end; ++i) indices.push_back(static_cast<std::uint32_t>(i));
  return indices;
}

}  // namespace

std::string selectedRowsText(const MapDocument& doc) {
  std::string text;
  for (std::size_t i = 0; i < doc.lines().size(); ++i)
    if (doc.lineSelected(i)) appendLineRow(text, doc.line(i));
  for (std::size_t i = 0; i < doc.labels().size(); ++i)
    if (doc.labelSelected(i)) appendLabelRow(text, doc.label(i));
  return text;
}

PasteResult pasteRowsText(MapDocument& doc, History& history, std::string_view text) {
  PasteResult result;
  const std::size_t firstLine = doc.lines().size();
  const std::size_t firstLabel = doc.labels().size();
  {
    StepScope step(history);
    // The reader's own splitting, so that a row is what it would be in a file and its
    // number is the one a text editor shows for it.
    forEachMapRow(text, [&](long row, bool isLine, std::string_view fields) {
      result.anyMapRow = true;
      const Status s = isLine ? doc.addLineFromText(fields) : doc.addLabelFromText(fields);
      if (s)
        ++result.added;
      else
        result.unreadRows.push_back("row " + std::to_string(row) + ": " + s.message());
      return true;
    });
    if (result.added) history.nameStep(countedName("Paste", result.added, "record"));
  }
  if (result.added == 0) return result;
  // The records just added are the selection, and only they: what the user acts on next
  // (a delete, a recolour) is what was pasted.
  doc.clearSelection();
  doc.selectLines(indicesFrom(firstLine, doc.lines().size()), false);
  doc.selectLabels(indicesFrom(firstLabel, doc.labels().size()), false);
  return result;
}

std::string pasteMessage(const PasteResult& result) {
  if (!result.anyMapRow)
    return "Nothing was pasted: the clipboard holds no map rows (rows that start with \"L \" or \"P \").";
  if (result.unreadRows.empty()) return "";
  const std::size_t unread = result.unreadRows.size();
  std::string text = "The clipboard: " + std::to_string(unread) + " of " +
                     std::to_string(unread + result.added) +
                     (unread + result.added == 1 ? " map row" : " map rows") +
                     " could not be read and " + (unread == 1 ? "was" : "were") + " not pasted:";
  for (std::size_t i = 0; i < unread && i < kRowsNamed; ++i) text += "\n" + result.unreadRows[i];
  if (unread > kRowsNamed) text += "\nand " + std::to_string(unread - kRowsNamed) + " more";
  return text;
}

void copySelection(Editor& ed) {
  const std::string rows = selectedRowsText(ed.doc);
  if (rows.empty()) {
    reportDone(ed.controls, "Nothing copied: no line or label is selected");
    return;
  }
  ed.dialogs->setClipboardText(rows);
  reportDone(ed.controls, countedName("Copied", selectedCount(ed.doc), "record"));
}

void cutSelection(Editor& ed) {
  const std::string rows = selectedRowsText(ed.doc);
  if (rows.empty()) {
    reportDone(ed.controls, "Nothing cut: no line or label is selected");
    return;
  }
  // On the clipboard before they go: whatever happens to the removal, the rows are not
  // lost.
  ed.dialogs->setClipboardText(rows);
  std::size_t removed = 0;
  {
    StepScope step(ed.history);
    removed = ed.doc.removeSelected();
    ed.history.nameStep(countedName("Cut", removed, "record"));
  }
  reportDone(ed.controls, countedName("Cut", removed, "record"));
  drawFrame(ed, ed, ed, ed, ed.controls);
}

void pasteClipboard(Editor& ed) {
  const PasteResult result = pasteRowsText(ed.doc, ed.history, ed.dialogs->clipboardText());
  if (result.added) reportDone(ed.controls, countedName("Pasted", result.added, "record"));
  if (const std::string text = pasteMessage(result); !text.empty()) ed.dialogs->message(text);
}

void selectAllOfActiveLayer(Zone& zone) {
  MapDocument& doc = zone.doc;
  const MapLayer active = doc.activeLayer();
  doc.clearSelection();
  std::vector<std::uint32_t> lines, labels;
  for (std::size_t i = 0; i < doc.lines().size(); ++i)
    if (doc.line(i).layer == active) lines.push_back(static_cast<std::uint32_t>(i));
  for (std::size_t i = 0; i < doc.labels().size(); ++i)
    if (doc.label(i).layer == active) labels.push_back(static_cast<std::uint32_t>(i));
  doc.selectLines(lines, false);
  doc.selectLabels(labels, false);
}

}  // namespace cartovane
