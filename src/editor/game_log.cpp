#include "editor/game_log.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace cartovane {

namespace {

std::string reasonFor(const std::error_code& ec) {
  if (ec == std::errc::no_such_file_or_directory) return "the file is not there";
  return ec.message();
}

}  // namespace

GameLogReader::Poll GameLogReader::poll() {
  Poll result;
  std::error_code ec;
  const std::filesystem::path path(path_);
  if (std::filesystem::is_directory(path, ec)) {
    result.error = "it is a folder, not a file";
    return result;
  }
  const std::uintmax_t size = std::filesystem::file_size(path, ec);
  if (ec) {
    result.error = reasonFor(ec);
    return result;
  }
  if (!started_) {
    started_ = true;
    if (size > kFirstReadBytes) {
      // One byte more, so that a part that begins with a row of its own (the byte before
      // is a row end) keeps it: the skip then takes only that row end.
      offset_ = size - kFirstReadBytes - 1;
      skipToRowEnd_ = true;
    }
  }
  if (size < offset_) {
    // The game started the log afresh (or it was moved away and a new one begun).
    offset_ = 0;
    partial_.clear();
    skipToRowEnd_ = false;
  }
  if (size == offset_) return result;

  std::ifstream in(path, std::ios::binary);
  if (!in) {
    result.error = std::strerror(errno);
    return result;
  }
  const std::uint64_t wanted = std::min<std::uint64_t>(size - offset_, kMostPerPoll);
  std::string bytes(static_cast<std::size_t>(wanted), '\0');
  in.seekg(static_cast<std::streamoff>(offset_));
  in.read(bytes.data(), static_cast<std::streamsize>(wanted));
  // The file may have been cut short between the size and the read: what came is used.
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  if (in.bad()) {
    result.error = "it could not be read";
    return result;
  }
  offset_ += bytes.size();

  std::string_view rest(bytes);
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    if (end == std::string_view::npos) {
      if (!skipToRowEnd_) partial_.append(rest);
      if (partial_.size() > kLongestRow) {
        // Its end, when it comes, is no row of its own either.
        partial_.clear();
        skipToRowEnd_ = true;
      }
      break;
    }
    if (skipToRowEnd_) {
      skipToRowEnd_ = false;
    } else {
      partial_.append(rest.substr(0, end));
      if (const std::optional<MapVertex> at = locationInLogRow(partial_)) {
        result.locations.push_back(*at);
        result.location = at;
      }
    }
    partial_.clear();
    rest.remove_prefix(end + 1);
  }
  return result;
}

}  // namespace cartovane
