#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "document/document_observer.h"

namespace cartovane {

// Moving records out of the middle of a list and back, in linear time and in place: the
// kept records slide down (or up) once each, never one erase per record.

// Each record has a flag in a list beside it (one per record), which every move takes along
// in the same pass: a flag goes where its record goes. The lists are walked through raw
// pointers, so that a store of a byte, which may alias anything, does not make each step
// read the lists' places again.

// Moves every record for which pred(record, flag) holds out of `list`, in order, into
// `removed`, drops its flag, and describes where they were as runs; the number of dropped
// flags that were set is added to `setRemoved`. Both outputs start empty. `pred` is asked
// twice per record (a counting pass sizes the outputs exactly), so it must not change
// anything.
template <typename T, typename Pred>
std::size_t extractIf(std::vector<T>& list, std::vector<std::uint8_t>& flags, Pred pred,
                               std::vector<IndexRun>& runs, std::vector<T>& removed, std::size_t& setRemoved) {
  T* const items = list.data();
  std::uint8_t* const marks = flags.data();
  const std::size_t n = list.size();
  std::size_t count = 0, runCount = 0;
  bool previous = false;
  for (std::size_t i = 0; i < n; ++i) {
    const bool hit = pred(items[i], marks[i]);
    count += hit;
    runCount += hit && !previous;
    previous = hit;
  }
  if (count == 0) return 0;
  runs.reserve(runCount);
  removed.reserve(count);
  std::size_t write = 0;
  for (std::size_t read = 0; read < n; ++read) {
    if (pred(items[read], marks[read])) {
      const auto at = static_cast<std::uint32_t>(read);
      if (!runs.empty() && runs.back().first + runs.back().count == at)
        ++runs.back().count;
      else
        runs.push_back({at, 1});
      setRemoved += marks[read];
      removed.push_back(std::move(items[read]));
    } else {
      if (write != read) {
        items[write] = std::move(items[read]);
        marks[write] = marks[read];
      }
      ++write;
    }
  }
  list.erase(list.begin() + static_cast<std::ptrdiff_t>(write), list.end());
  flags.resize(write);
  return count;
}

// Removes the records at `runs` (indices into `list` as it is now) into `removed`, and
// their flags; the number of those flags that were set is added to `setRemoved`. The runs
// must lie within the list.
template <typename T>
void extractRuns(std::vector<T>& list, std::vector<std::uint8_t>& flags, const std::vector<IndexRun>& runs,
                          std::vector<T>& removed, std::size_t& setRemoved) {
  if (runs.empty()) return;
  std::size_t total = 0;
  for (const IndexRun& r : runs) total += r.count;
  removed.reserve(removed.size() + total);
  T* const items = list.data();
  std::uint8_t* const marks = flags.data();
  const std::size_t n = list.size();
  std::size_t write = runs.front().first;
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const std::size_t first = runs[i].first;
    const std::size_t last = first + runs[i].count;
    for (std::size_t k = first; k < last; ++k) {
      setRemoved += marks[k];
      removed.push_back(std::move(items[k]));
    }
    const std::size_t keptEnd = i + 1 < runs.size() ? runs[i + 1].first : n;
    for (std::size_t k = last; k < keptEnd; ++k, ++write) {
      items[write] = std::move(items[k]);
      marks[write] = marks[k];
    }
  }
  list.erase(list.begin() + static_cast<std::ptrdiff_t>(write), list.end());
  flags.resize(write);
}

// Puts `removed` back at the indices `runs` give (indices of the list after the insertion),
// each with the flag `flag`, sliding the records already there up from the back. Leaves
// `removed` empty.
template <typename T>
void insertRuns(std::vector<T>& list, std::vector<std::uint8_t>& flags, const std::vector<IndexRun>& runs,
                         std::vector<T>& removed, std::uint8_t flag) {
  if (runs.empty()) return;
  std::size_t read = list.size();
  list.resize(list.size() + removed.size());
  flags.resize(list.size());
  T* const items = list.data();
  std::uint8_t* const marks = flags.data();
  T* const back = removed.data();
  std::size_t write = list.size();
  std::size_t fromRemoved = removed.size();
  for (std::size_t i = runs.size(); i-- > 0;) {
    const std::size_t first = runs[i].first;
    const std::size_t last = first + runs[i].count;
    while (write > last) {
      --write, --read;
      items[write] = std::move(items[read]);
      marks[write] = marks[read];
    }
    while (write > first) {
      --write;
      items[write] = std::move(back[--fromRemoved]);
      marks[write] = flag;
    }
  }
  removed.clear();
  removed.shrink_to_fit();
}

}  // namespace cartovane
