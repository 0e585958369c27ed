#include "reader_roundtrip.h"

#include <locale.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

#include "document/map_file.h"

namespace cartovane::fuzzing {

namespace {

constexpr const char* kName = "input";

// snprintf and strtof follow LC_NUMERIC, which a Qt application takes from the
// environment; the expected values must not depend on the user's decimal comma.
class CNumbers {
 public:
  CNumbers() : old_(uselocale(cLocale())) {}
  ~CNumbers() { uselocale(old_); }
  CNumbers(const CNumbers&) = delete;
  CNumbers& operator=(const CNumbers&) = delete;

 private:
  static locale_t cLocale() {
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
  }
  locale_t old_;
};

std::string describe(float v) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.9g (%a)", static_cast<double>(v), static_cast<double>(v));
  return buffer;
}

std::string printable(const std::string& text) {
  std::string out = "\"";
  for (unsigned char c : text.substr(0, 40)) {
    if (c >= 32 && c < 127) {
      out += static_cast<char>(c);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      out += hex;
    }
  }
  return out + (text.size() > 40 ? "...\"" : "\"");
}

template <typename Record>
std::vector<const Record*> ofLayer(const std::vector<Record>& records, MapLayer layer) {
  std::vector<const Record*> out;
  for (const Record& r : records)
    if (r.layer == layer) out.push_back(&r);
  return out;
}

Status compareCoordinate(const char* what, std::size_t index, const char* field, float before,
                         float after) {
  const float expected = expectedAfterWriting(before);
  if (after == expected) return Status::success();
  return Status::failure(std::string(what) + " " + std::to_string(index) + " " + field + ": stored " +
                         describe(before) + ", read back " + describe(after) + ", expected " +
                         describe(expected));
}

Status compareVertex(const char* what, std::size_t index, const char* name, const MapVertex& before,
                     const MapVertex& after) {
  const std::string n = name;
  for (auto [field, b, a] : {std::tuple{".x", before.x, after.x}, std::tuple{".y", before.y, after.y},
                             std::tuple{".z", before.z, after.z}})
    if (Status s = compareCoordinate(what, index, (n + field).c_str(), b, a); !s) return s;
  return Status::success();
}

// Lines and labels alike: the three channels as one value, both shown when they differ.
template <typename Record>
Status compareColour(const char* what, std::size_t index, const Record& b, const Record& a) {
  if (b.colour() == a.colour()) return Status::success();
  return Status::failure(std::string(what) + " " + std::to_string(index) + ": colour " +
                         std::to_string(b.red) + "," + std::to_string(b.green) + "," + std::to_string(b.blue) +
                         " read back as " + std::to_string(a.red) + "," + std::to_string(a.green) + "," +
                         std::to_string(a.blue));
}

// What the reader must have appended, worked out without it: every row that begins with
// "L " or "P " is a record, until the row the reader says it stopped at.
struct RowTally {
  long lines = 0;
  long labels = 0;
};

Status checkReaderAccount(std::string_view bytes, const Status& read, const MapDocument& doc,
                          MapLayer layer) {
  long stopRow = 0;
  if (!read) {
    const std::string prefix = std::string(kName) + ": row ";
    const std::string& m = read.message();
    if (m.compare(0, prefix.size(), prefix) != 0)
      return Status::failure("the reader's message does not name the row: " + printable(m));
    stopRow = std::strtol(m.c_str() + prefix.size(), nullptr, 10);
    if (stopRow < 1) return Status::failure("the reader names no row: " + printable(m));
  }

  RowTally tally;
  long row = 1;
  bool stopRowIsRecord = false;
  for (std::size_t p = 0; p < bytes.size(); ++row) {
    // A row ends at a line feed, a carriage return and line feed, or a carriage return.
    std::size_t stop = p;
    while (stop < bytes.size() && bytes[stop] != '\n' && bytes[stop] != '\r') ++stop;
    const std::string_view text = bytes.substr(p, stop - p);
    p = stop + (bytes.substr(stop, 2) == "\r\n" ? 2 : 1);
    const bool line = text.substr(0, 2) == "L ", label = text.substr(0, 2) == "P ";
    if (row == stopRow) {
      stopRowIsRecord = line || label;
      break;
    }
    tally.lines += line;
    tally.labels += label;
  }
  if (stopRow != 0 && !stopRowIsRecord)
    return Status::failure("the reader stopped at row " + std::to_string(stopRow) +
                           ", which is not an \"L \" or \"P \" row");

  const long lines = static_cast<long>(ofLayer(doc.lines(), layer).size());
  const long labels = static_cast<long>(ofLayer(doc.labels(), layer).size());
  if (lines != tally.lines || labels != tally.labels)
    return Status::failure("layer " + std::to_string(layer) + " holds " + std::to_string(lines) + " lines and " +
                           std::to_string(labels) + " labels; the rows before the stop hold " +
                           std::to_string(tally.lines) + " and " + std::to_string(tally.labels));
  return Status::success();
}

// What every record read from a file must look like, whatever the bytes were.
Status checkInvariants(const MapDocument& doc) {
  const auto vertexOk = [](const MapVertex& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
  };
  for (std::size_t i = 0; i < doc.lines().size(); ++i)
    if (!vertexOk(doc.line(i).start) || !vertexOk(doc.line(i).end))
      return Status::failure("line " + std::to_string(i) + " has a coordinate that is not finite");
  for (std::size_t i = 0; i < doc.labels().size(); ++i) {
    const MapLabel& label = doc.label(i);
    if (!vertexOk(label.position))
      return Status::failure("label " + std::to_string(i) + " has a coordinate that is not finite");
    // A space, comma or row end in a stored text would change the row it is written to.
    if (label.text.find_first_of(std::string_view(" ,\n\r", 4)) != std::string::npos)
      return Status::failure("label " + std::to_string(i) + " text " + printable(label.text) +
                             " holds a space, a comma or a row end");
  }
  return Status::success();
}

// Every row of written text ends in CR LF, and there is one row per record.
Status checkRowEnds(const std::string& text, std::size_t records) {
  std::size_t rows = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\n') continue;
    if (i == 0 || text[i - 1] != '\r') return Status::failure("a written row ends in a bare line feed");
    ++rows;
  }
  if (!text.empty() && text.back() != '\n') return Status::failure("the written text does not end in CR LF");
  if (rows != records)
    return Status::failure("the written text has " + std::to_string(rows) + " rows for " + std::to_string(records) +
                           " records");
  return Status::success();
}

std::size_t recordsOf(const MapDocument& doc, MapLayer layer) {
  return ofLayer(doc.lines(), layer).size() + ofLayer(doc.labels(), layer).size();
}

Status readBack(const std::string& text, MapLayer layer, MapDocument& out) {
  if (Status s = readMapRowsFromBuffer(out, text, layer, kName); !s)
    return Status::failure("the written text does not read back: " + s.message());
  return Status::success();
}

// The second save of the same records: everything identical, coordinates to the bit.
Status compareSavedAgain(const MapDocument& once, const MapDocument& twice, MapLayer layer) {
  if (Status s = compareWrittenRecords(once, twice, layer); !s) return s;
  const auto same = [](const MapVertex& a, const MapVertex& b) {
    return std::memcmp(&a.x, &b.x, sizeof a.x) == 0 && std::memcmp(&a.y, &b.y, sizeof a.y) == 0 &&
           std::memcmp(&a.z, &b.z, sizeof a.z) == 0;
  };
  const auto la = ofLayer(once.lines(), layer), lb = ofLayer(twice.lines(), layer);
  for (std::size_t i = 0; i < la.size(); ++i)
    if (!same(la[i]->start, lb[i]->start) || !same(la[i]->end, lb[i]->end))
      return Status::failure("line " + std::to_string(i) + " moved on the second save");
  const auto pa = ofLayer(once.labels(), layer), pb = ofLayer(twice.labels(), layer);
  for (std::size_t i = 0; i < pa.size(); ++i)
    if (!same(pa[i]->position, pb[i]->position))
      return Status::failure("label " + std::to_string(i) + " moved on the second save");
  return Status::success();
}

}  // namespace

float expectedAfterWriting(float stored) {
  // The writer has no text for these; what it promises instead is "0" and the largest
  // float of the same sign, so that the row still reads.
  if (std::isnan(stored) || stored == 0) return 0;
  if (std::isinf(stored)) return std::copysign(std::numeric_limits<float>::max(), stored);
  const CNumbers c;
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.6e", static_cast<double>(stored));
  return std::strtof(buffer, nullptr);
}

Status compareWrittenRecords(const MapDocument& before, const MapDocument& after, MapLayer layer) {
  const auto lb = ofLayer(before.lines(), layer), la = ofLayer(after.lines(), layer);
  const auto pb = ofLayer(before.labels(), layer), pa = ofLayer(after.labels(), layer);
  if (lb.size() != la.size() || pb.size() != pa.size())
    return Status::failure(std::to_string(lb.size()) + " lines and " + std::to_string(pb.size()) +
                           " labels read back as " + std::to_string(la.size()) + " and " + std::to_string(pa.size()));

  for (std::size_t i = 0; i < lb.size(); ++i) {
    if (Status s = compareVertex("line", i, "start", lb[i]->start, la[i]->start); !s) return s;
    if (Status s = compareVertex("line", i, "end", lb[i]->end, la[i]->end); !s) return s;
    if (Status s = compareColour("line", i, *lb[i], *la[i]); !s) return s;
  }
  for (std::size_t i = 0; i < pb.size(); ++i) {
    if (Status s = compareVertex("label", i, "position", pb[i]->position, pa[i]->position); !s) return s;
    if (Status s = compareColour("label", i, *pb[i], *pa[i]); !s) return s;
    if (pb[i]->size != pa[i]->size)
      return Status::failure("label " + std::to_string(i) + ": size " + std::to_string(pb[i]->size) +
                             " read back as " + std::to_string(pa[i]->size));
    if (pb[i]->text != pa[i]->text)
      return Status::failure("label " + std::to_string(i) + ": text " + printable(pb[i]->text) +
                             " read back as " + printable(pa[i]->text));
  }
  return Status::success();
}

Status checkReaderRoundTrip(std::string_view bytes) {
  // The same bytes go to layer 2, the active one, and to layer 3, so the writer's choice of
  // records by layer is checked as well.
  MapDocument read;
  read.setActiveLayer(2);
  const Status toActive = readMapRowsFromBuffer(read, bytes, read.activeLayer(), kName);
  const Status toThree = readMapRowsFromBuffer(read, bytes, 3, kName);
  if (toActive.message() != toThree.message())
    return Status::failure("the same bytes read differently: " + printable(toActive.message()) + " and " +
                           printable(toThree.message()));
  if (Status s = checkReaderAccount(bytes, toActive, read, 2); !s) return s;
  if (Status s = checkReaderAccount(bytes, toThree, read, 3); !s) return s;
  if (Status s = checkInvariants(read); !s) return s;

  const std::string text = layerFileText(read, 2);
  if (!layerFileText(read, 0).empty() || !layerFileText(read, 1).empty())
    return Status::failure("an empty layer was written with rows");
  if (layerFileText(read, 3) != text) return Status::failure("two layers of the same records were written differently");
  if (Status s = checkRowEnds(text, recordsOf(read, 2)); !s) return s;

  MapDocument once;
  if (Status s = readBack(text, 2, once); !s) return s;
  if (Status s = compareWrittenRecords(read, once, 2); !s) return Status::failure("first save: " + s.message());

  // Once saved, a value never drifts: the nearest float to a seven-digit decimal has that
  // decimal's value again after the next save. (The text itself may still change: the
  // float nearest 1E+28 writes as 9.999999E+27, which reads back as the same float.)
  const std::string again = layerFileText(once, 2);
  MapDocument twice;
  if (Status s = readBack(again, 2, twice); !s) return s;
  if (Status s = compareSavedAgain(once, twice, 2); !s) return Status::failure("second save: " + s.message());
  return Status::success();
}

}  // namespace cartovane::fuzzing
