#include "document/file_replace.h"

#include <windows.h>
#include <io.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <random>

#include "document/map_file.h"

namespace cartovane {

namespace {

constexpr char kNameLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::size_t kUniqueLength = 6;  // the XXXXXX of a name pattern
constexpr char kHeldOpen[] = "the file is held open by another program";
constexpr char kNotUtf8[] = "the name is not UTF-8 text";

// Names are UTF-8 in the core and UTF-16 at the system's calls. Bytes that are not UTF-8
// can name no file here.
bool toWide(std::string_view utf8, std::wstring& wide) {
  wide.clear();
  if (utf8.empty()) return true;
  const int length = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()),
                                           nullptr, 0);
  if (length <= 0) return false;
  wide.resize(static_cast<std::size_t>(length));
  return ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()),
                               wide.data(), length) == length;
}

std::string toUtf8(std::wstring_view wide) {
  if (wide.empty()) return {};
  const int length =
      ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(std::max(length, 0)), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), length, nullptr,
                        nullptr);
  return utf8;
}

// The system's reason, in the words the Linux build uses for the same failure, so that
// the messages and the tool's output read the same on both; the system's own words for
// the failures Linux has no counterpart of.
std::string reasonOf(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
      return "No such file or directory";
    case ERROR_ACCESS_DENIED:
      return "Permission denied";
    case ERROR_WRITE_PROTECT:
      return "Read-only file system";
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return "No space left on device";
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return "Cannot allocate memory";
    case ERROR_FILENAME_EXCED_RANGE:
      return "File name too long";
    case ERROR_CRC:
    case ERROR_READ_FAULT:
    case ERROR_WRITE_FAULT:
    case ERROR_GEN_FAILURE:
    case ERROR_IO_DEVICE:
      return "Input/output error";
    // Another program has the file open in a way that forbids what the save does to it:
    // replacing it (no delete sharing), writing or reading it, or it maps it in memory.
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_USER_MAPPED_FILE:
    case ERROR_UNABLE_TO_REMOVE_REPLACED:
      return kHeldOpen;
    default:
      break;
  }
  wchar_t* text = nullptr;
  const DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error,
      MAKELANGID(LANG_ENGLISH, SUBLANG_DEFAULT), reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string reason = length ? toUtf8(std::wstring_view(text, length)) : std::string();
  if (text) ::LocalFree(text);
  while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' || reason.back() == ' ' ||
                             reason.back() == '.'))
    reason.pop_back();
  return reason.empty() ? "system error " + std::to_string(error) : reason;
}

Status failure(const std::string& path, const char* action, const std::string& reason) {
  return Status::failure(path + ": " + action + ": " + reason);
}

HANDLE handleOf(int fd) { return reinterpret_cast<HANDLE>(::_get_osfhandle(fd)); }

// The path from the drive's root; the name as it is when it has none. Wine's ReplaceFileW
// takes only such paths.
std::wstring fullPath(const std::wstring& path) {
  const DWORD length = ::GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (length == 0) return path;
  std::wstring full(length, L'\0');
  const DWORD written = ::GetFullPathNameW(path.c_str(), length, full.data(), nullptr);
  if (written == 0 || written >= length) return path;
  full.resize(written);
  return full;
}

}  // namespace

FileForReading::~FileForReading() {
  if (handle_ != -1) ::CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

Status FileForReading::open(const std::string& path) {
  path_ = path;
  std::wstring name;
  if (!toWide(path, name)) return failure(path, "cannot open", kNotUtf8);
  // A folder opens too (backup semantics), to be refused below as on Linux. Another
  // program may go on writing, renaming or removing the file while it is read.
  const HANDLE file = ::CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_SEQUENTIAL_SCAN,
                                    nullptr);
  if (file == INVALID_HANDLE_VALUE) return failure(path, "cannot open", reasonOf(::GetLastError()));
  handle_ = reinterpret_cast<std::intptr_t>(file);
  // A console, a printer port or a pipe.
  if (::GetFileType(file) != FILE_TYPE_DISK) return failure(path, "cannot read", "not a regular file");
  BY_HANDLE_FILE_INFORMATION info{};
  if (!::GetFileInformationByHandle(file, &info)) return failure(path, "cannot read", reasonOf(::GetLastError()));
  if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return failure(path, "cannot read", "Is a directory");
  size_ = (std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow;
  return Status::success();
}

std::int64_t FileForReading::read(char* into, std::size_t length, Status& failed) {
  DWORD got = 0;
  const DWORD asked = static_cast<DWORD>(std::min<std::size_t>(length, std::size_t{1} << 30));
  if (::ReadFile(reinterpret_cast<HANDLE>(handle_), into, asked, &got, nullptr)) return got;
  failed = failure(path_, "cannot read", reasonOf(::GetLastError()));
  return -1;
}

std::vector<std::string> regularFileNames(const std::string& folder) {
  std::vector<std::string> names;
  std::wstring pattern;
  if (!toWide(folder + "*", pattern)) return names;
  WIN32_FIND_DATAW found{};
  const HANDLE search = ::FindFirstFileW(pattern.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(toUtf8(found.cFileName));
  } while (::FindNextFileW(search, &found));
  ::FindClose(search);
  return names;
}

Status writeAllBytes(int fd, std::string_view bytes) {
  const HANDLE file = handleOf(fd);
  if (file == INVALID_HANDLE_VALUE) return Status::failure(std::strerror(EBADF));
  while (!bytes.empty()) {
    DWORD written = 0;
    const DWORD asked = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), std::size_t{1} << 30));
    if (!::WriteFile(file, bytes.data(), asked, &written, nullptr)) return Status::failure(reasonOf(::GetLastError()));
    bytes.remove_prefix(written);
  }
  return Status::success();
}

// The system writes a file's pages out by itself soon enough; there is no call to hurry
// it for a range.
void startWritingOut(int, std::uint64_t, std::size_t) {}

namespace {

// The folder as the user would name it: without the separator that ends it, "." for none.
std::string folderName(const std::string& folder) {
  if (folder.empty()) return ".";
  if (folder.size() == 1 || folder.back() == ':') return folder;
  return folder.substr(0, folder.size() - 1);
}

// The message for a temporary file that cannot be made beside the target.
Status cannotCreateBeside(const std::string& path, const std::string& folder, DWORD error) {
  // The file itself may be writable: what is refused is a new file beside it.
  if (error == ERROR_ACCESS_DENIED || error == ERROR_WRITE_PROTECT)
    return Status::failure(path + ": cannot write: the folder " + folderName(folder) +
                           " does not allow new files: " + reasonOf(error));
  return failure(path, "cannot write", reasonOf(error));
}

// The pattern of the temporary files of `name`, cut where a character starts: UTF-16
// names hold no part of a UTF-8 character.
std::string temporaryPrefix(const std::string& name) {
  std::size_t keep = std::min<std::size_t>(name.size(), 200);
  while (keep > 0 && keep < name.size() && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80) --keep;
  return temporaryNamePrefix(name.substr(0, keep));
}

bool isUniquePart(std::string_view part) {
  return part.size() == kUniqueLength &&
         std::all_of(part.begin(), part.end(),
                     [](char c) { return c != 0 && std::strchr(kNameLetters, c) != nullptr; });
}

// Removes the temporary files of `name` that saves killed part-way left in the folder.
// A save holds its temporary file open without delete sharing until it is done with it,
// so only those nobody holds go; anything else, of another pattern or another file, stays.
void removeStaleTemporaries(const std::string& folder, const std::string& name) {
  const std::string prefix = temporaryPrefix(name);
  std::wstring pattern;
  if (!toWide(folder + prefix + "*", pattern)) return;
  WIN32_FIND_DATAW found{};
  const HANDLE search = ::FindFirstFileW(pattern.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    if (found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_READONLY))
      continue;
    // The pattern matches short (8.3) names too; the long name decides.
    const std::string entry = toUtf8(found.cFileName);
    if (!entry.starts_with(prefix) || !isUniquePart(std::string_view(entry).substr(prefix.size()))) continue;
    std::wstring stale;
    if (toWide(folder + entry, stale)) (void)::DeleteFileW(stale.c_str());
  } while (::FindNextFileW(search, &found));
  ::FindClose(search);
}

// Creates the temporary file beside the target, open for writing and shared with nobody;
// INVALID_HANDLE_VALUE with the reason in `error` when it cannot be made.
HANDLE createTemporary(const std::string& pattern, std::string& temp, std::wstring& wideTemp, DWORD& error) {
  thread_local std::minstd_rand random(
      static_cast<unsigned>(::GetCurrentProcessId()) ^
      static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count()));
  error = ERROR_FILE_EXISTS;
  for (int attempt = 0; attempt < 100 && error == ERROR_FILE_EXISTS; ++attempt) {
    temp = pattern;
    for (std::size_t i = 0; i < kUniqueLength; ++i) temp += kNameLetters[random() % (sizeof kNameLetters - 1)];
    if (!toWide(temp, wideTemp)) {
      error = ERROR_INVALID_NAME;
      break;
    }
    // CREATE_NEW never opens an existing file, so a guessable name is no risk.
    const HANDLE file = ::CreateFileW(wideTemp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                                      nullptr);
    if (file != INVALID_HANDLE_VALUE) return file;
    error = ::GetLastError();
    if (error == ERROR_ALREADY_EXISTS) error = ERROR_FILE_EXISTS;
  }
  return INVALID_HANDLE_VALUE;
}

constexpr DWORD kMoveFlags = MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH;

}  // namespace

Status replaceFile(const std::string& path, const std::function<Status(int fd)>& writeContent) {
  std::wstring target;
  if (!toWide(path, target)) return failure(path, "cannot write", kNotUtf8);
  const DWORD attributes = ::GetFileAttributesW(target.c_str());
  const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
  if (!exists) {
    const DWORD error = ::GetLastError();
    // A folder that does not exist is reported as the temporary file's.
    if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND)
      return failure(path, "cannot write", reasonOf(error));
  }
  if (exists && (attributes & FILE_ATTRIBUTE_DIRECTORY)) return failure(path, "cannot write", "Is a directory");
  if (exists && (attributes & FILE_ATTRIBUTE_READONLY)) return failure(path, "cannot write", "the file is read-only");
  if (exists) {
    constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    // Replacing a device ("NUL", "COM1") is nothing a map is saved to.
    HANDLE file = ::CreateFileW(target.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    const bool onDisk = file == INVALID_HANDLE_VALUE || ::GetFileType(file) == FILE_TYPE_DISK;
    if (file != INVALID_HANDLE_VALUE) ::CloseHandle(file);
    if (!onDisk) return failure(path, "cannot write", "not a regular file");
    // Replacing the file takes its name away, which a program that holds it open without
    // delete sharing forbids: asked first, nothing is written before that is known (and
    // Wine's ReplaceFileW, failing on it, would leave an empty file of its own behind).
    file = ::CreateFileW(target.c_str(), DELETE, kShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS,
                         nullptr);
    if (file != INVALID_HANDLE_VALUE)
      ::CloseHandle(file);
    else if (::GetLastError() == ERROR_SHARING_VIOLATION)
      return failure(path, "cannot write", kHeldOpen);
  }

  const std::string folder = folderOfPath(path);
  const std::string name = path.substr(folder.size());
  removeStaleTemporaries(folder, name);

  std::string temp;
  std::wstring wideTemp;
  DWORD error = 0;
  const HANDLE file = createTemporary(folder + temporaryPrefix(name), temp, wideTemp, error);
  if (file == INVALID_HANDLE_VALUE) return cannotCreateBeside(path, folder, error);
  // The C library's descriptor for the handle, binary: the bytes go out as they are.
  const int fd = ::_open_osfhandle(reinterpret_cast<std::intptr_t>(file), 0);
  if (fd < 0) {
    ::CloseHandle(file);
    ::DeleteFileW(wideTemp.c_str());
    return failure(path, "cannot write", std::strerror(errno));
  }

  auto fail = [&](const std::string& reason, bool open) {
    if (open) ::_close(fd);
    ::DeleteFileW(wideTemp.c_str());
    return failure(path, "cannot write", reason);
  };
  if (Status s = writeContent(fd); !s) return fail(s.message(), true);
  // The content on the disk before it takes the target's name: replaced first, a power
  // cut could leave the name on a file that is still empty.
  if (!::FlushFileBuffers(file)) return fail(reasonOf(::GetLastError()), true);
  if (::_close(fd) != 0) return fail(std::strerror(errno), false);

  if (!exists) {
    if (!::MoveFileExW(wideTemp.c_str(), target.c_str(), kMoveFlags)) return fail(reasonOf(::GetLastError()), false);
    return Status::success();
  }
  if (::ReplaceFileW(fullPath(target).c_str(), fullPath(wideTemp).c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS,
                     nullptr, nullptr))
    return Status::success();
  error = ::GetLastError();
  if (error != ERROR_UNABLE_TO_MOVE_REPLACEMENT) return fail(reasonOf(error), false);
  // The temporary file did not take the target's name. Windows has taken the target away
  // by then; Wine has left it. Either way the temporary file moves into its place if it
  // can; if it cannot and the old file is gone, the new content stays where it is.
  if (::MoveFileExW(wideTemp.c_str(), target.c_str(), kMoveFlags)) return Status::success();
  error = ::GetLastError();
  if (::GetFileAttributesW(target.c_str()) != INVALID_FILE_ATTRIBUTES) return fail(reasonOf(error), false);
  return failure(path, "cannot write", reasonOf(error) + "; its new content is kept in " + temp);
}

}  // namespace cartovane
