#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "document/document_observer.h"

namespace cartovane {

// Moving records out of the middle of a list and back, in linear time and in place: the
// kept records slide down (or up) once each, never one erase per record.

// Moves every record for whose index `pred` holds out of `list`, in order, into `removed`
// and describes where they were as runs. Both outputs start empty. `pred` is asked twice
// per record (a counting pass sizes the outputs exactly), so it must not change anything;
// during the second pass the records below the index asked about have already moved.
template <typename T, typename Pred>
std::size_t extractIf(std::vector<T>& list, Pred pred, std::vector<IndexRun>& runs,
                      std::vector<T>& removed) {
  std::size_t count = 0;
  std::size_t runCount = 0;
  bool previous = false;
  for (std::size_t i = 0; i < list.size(); ++i) {
    const bool hit = pred(i);
    count += hit;
    runCount += hit && !previous;
    previous = hit;
  }
  if (count == 0) return 0;
  runs.reserve(runCount);
  removed.reserve(count);

  std::size_t write = 0;
  for (std::size_t read = 0; read < list.size(); ++read) {
    if (pred(read)) {
      const auto at = static_cast<std::uint32_t>(read);
      if (!runs.empty() && runs.back().first + runs.back().count == at)
        ++runs.back().count;
      else
        runs.push_back({at, 1});
      removed.push_back(std::move(list[read]));
    } else {
      if (write != read) list[write] = std::move(list[read]);
      ++write;
    }
  }
  list.erase(list.begin() + static_cast<std::ptrdiff_t>(write), list.end());
  return count;
}

// Removes the records at `runs` (indices into `list` as it is now) into `removed`.
// The runs must lie within the list.
template <typename T>
void extractRuns(std::vector<T>& list, const std::vector<IndexRun>& runs, std::vector<T>& removed) {
  std::size_t total = 0;
  for (const IndexRun& r : runs) total += r.count;
  removed.reserve(removed.size() + total);

  std::size_t write = runs.empty() ? list.size() : runs.front().first;
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const std::size_t first = runs[i].first;
    const std::size_t last = first + runs[i].count;
    for (std::size_t k = first; k < last; ++k) removed.push_back(std::move(list[k]));
    const std::size_t keptEnd = i + 1 < runs.size() ? runs[i + 1].first : list.size();
    for (std::size_t k = last; k < keptEnd; ++k) list[write++] = std::move(list[k]);
  }
  list.erase(list.begin() + static_cast<std::ptrdiff_t>(write), list.end());
}

// Puts `removed` back at the indices `runs` give (indices of the list after the insertion),
// sliding the records already there up from the back. Leaves `removed` empty.
template <typename T>
void insertRuns(std::vector<T>& list, const std::vector<IndexRun>& runs, std::vector<T>& removed) {
  if (runs.empty()) return;
  std::size_t read = list.size();
  list.resize(list.size() + removed.size());
  std::size_t write = list.size();
  std::size_t fromRemoved = removed.size();
  for (std::size_t i = runs.size(); i-- > 0;) {
    const std::size_t first = runs[i].first;
    const std::size_t last = first + runs[i].count;
    while (write > last) list[--write] = std::move(list[--read]);
    while (write > first) list[--write] = std::move(removed[--fromRemoved]);
  }
  // Everything below the first run never moved.
  removed.clear();
  removed.shrink_to_fit();
}

}  // namespace cartovane
