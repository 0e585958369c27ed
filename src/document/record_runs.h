#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "document/document_observer.h"

namespace cartovane {

// Moving records out of the middle of a list and back, in linear time and in place: the
// kept records slide down (or up) once each, never one erase per record. The same runs
// move any list kept in step with the records (the selection's flags) in the same way.

inline std::size_t runsTotal(const std::vector<IndexRun>& runs) {
  std::size_t total = 0;
  for (const IndexRun& r : runs) total += r.count;
  return total;
}

// How many of the flags at `runs` are set.
inline std::size_t setAmong(const std::vector<std::uint8_t>& flags, const std::vector<IndexRun>& runs) {
  std::size_t set = 0;
  for (const IndexRun& r : runs)
    for (std::size_t k = r.first; k < std::size_t{r.first} + r.count; ++k) set += flags[k] != 0;
  return set;
}

// How many indices below `n` hit(i) holds for.
template <typename Hit>
std::size_t countWhere(std::size_t n, Hit hit) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < n; ++i) count += hit(i) ? 1 : 0;
  return count;
}

// What extractIf keeps of the records it takes out: nothing (they are dropped), where
// they were, or that and the records themselves.
enum class Kept { nothing, runs, runsAndRecords };

// Moves every record i for which hit(i) holds out of `list` in one pass, in order (hit(i)
// is asked once, before record i moves): as
// `kept` says, the runs they were in go to `runs` and the records to `removed` (both start
// empty). At most `most` records are hit, which sizes the outputs (the history keeps them,
// so room left over is given back). The number of records taken out.
template <Kept kept, typename T, typename Hit>
std::size_t extractIf(std::vector<T>& list, Hit hit, std::size_t most, std::vector<IndexRun>& runs,
                      std::vector<T>& removed) {
  T* const items = list.data();
  const std::size_t n = list.size();
  std::size_t read = 0;
  while (read < n && !hit(read)) ++read;  // everything before the first stays where it is
  if (read == n) return 0;
  if constexpr (kept != Kept::nothing) runs.reserve(most);
  if constexpr (kept == Kept::runsAndRecords) removed.reserve(most);
  std::size_t write = read;
  for (; read < n; ++read) {
    if (hit(read)) {
      if constexpr (kept != Kept::nothing) {
        const auto at = static_cast<std::uint32_t>(read);
        if (!runs.empty() && runs.back().first + runs.back().count == at)
          ++runs.back().count;
        else
          runs.push_back({at, 1});
      }
      if constexpr (kept == Kept::runsAndRecords) removed.push_back(std::move(items[read]));
    } else {
      items[write++] = std::move(items[read]);
    }
  }
  list.erase(list.begin() + static_cast<std::ptrdiff_t>(write), list.end());
  if (runs.size() < runs.capacity()) runs.shrink_to_fit();
  if (removed.size() < removed.capacity()) removed.shrink_to_fit();
  return n - write;
}

// The loops below move one record at a time through raw pointers: most stretches between
// runs are short, where a call to copy a block costs more than the records it moves, and a
// store through a reference to a list of bytes would make each step read the list's place
// again.

// Removes the records at `runs` (indices into `list` as it is now), appending them to
// `removed` in order. The runs must lie within the list.
template <typename T>
void extractRuns(std::vector<T>& list, const std::vector<IndexRun>& runs, std::vector<T>& removed) {
  if (runs.empty()) return;
  removed.reserve(removed.size() + runsTotal(runs));
  T* const items = list.data();
  const std::size_t n = list.size();
  std::size_t write = runs.front().first;
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const std::size_t first = runs[i].first;
    const std::size_t last = first + runs[i].count;
    for (std::size_t k = first; k < last; ++k) removed.push_back(std::move(items[k]));
    const std::size_t keptEnd = i + 1 < runs.size() ? runs[i + 1].first : n;
    for (std::size_t k = last; k < keptEnd; ++k) items[write++] = std::move(items[k]);
  }
  list.erase(list.begin() + static_cast<std::ptrdiff_t>(write), list.end());
}

// Removes the records at `runs`, keeping nothing of them.
template <typename T>
void eraseRuns(std::vector<T>& list, const std::vector<IndexRun>& runs) {
  if (runs.empty()) return;
  T* const items = list.data();
  const std::size_t n = list.size();
  std::size_t write = runs.front().first;
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const std::size_t last = std::size_t{runs[i].first} + runs[i].count;
    const std::size_t keptEnd = i + 1 < runs.size() ? runs[i + 1].first : n;
    for (std::size_t k = last; k < keptEnd; ++k) items[write++] = std::move(items[k]);
  }
  list.erase(list.begin() + static_cast<std::ptrdiff_t>(write), list.end());
}

namespace detail {

// Makes room for `added` records at `runs` (indices of the list after the insertion),
// sliding the records already there up from the back, and fills each place of a run with
// fill(place), last place first.
template <typename T, typename Fill>
void slideUp(std::vector<T>& list, const std::vector<IndexRun>& runs, std::size_t added, Fill fill) {
  if (runs.empty()) return;
  std::size_t read = list.size();
  list.resize(list.size() + added);
  T* const items = list.data();
  std::size_t write = list.size();
  for (std::size_t i = runs.size(); i-- > 0;) {
    const std::size_t first = runs[i].first;
    const std::size_t last = first + runs[i].count;
    while (write > last) {
      --write, --read;
      items[write] = std::move(items[read]);
    }
    while (write > first) fill(items[--write]);
  }
  // Everything below the first run never moved.
}

}  // namespace detail

// Puts `removed` back at the indices `runs` give (indices of the list after the insertion).
// Leaves `removed` empty.
template <typename T>
void insertRuns(std::vector<T>& list, const std::vector<IndexRun>& runs, std::vector<T>& removed) {
  if (runs.empty()) return;
  T* from = removed.data() + removed.size();
  detail::slideUp(list, runs, removed.size(), [&from](T& place) { place = std::move(*--from); });
  removed.clear();
  removed.shrink_to_fit();
}

// Puts a `value` at each index `runs` give.
template <typename T>
void insertRunsOf(std::vector<T>& list, const std::vector<IndexRun>& runs, const T& value) {
  detail::slideUp(list, runs, runsTotal(runs), [&value](T& place) { place = value; });
}

}  // namespace cartovane
