// Saving and reading files on Windows, through the Windows half of the file layer: the
// cases it decides itself, run under Wine by scripts/windows-test.sh. The checks look at
// the folder through the system's UTF-16 calls, not through the file layer under test.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "document/file_replace.h"
#include "document/map_file.h"

namespace cartovane {
namespace {

// The first call, with no output buffer, returns the length needed; the second fills the string.
// Passing the size leaves the terminator out of the count, and empty text gives an empty string.
// "Zoné" is five bytes in UTF-8 but four wide characters.
std::wstring wide(const std::string& utf8) {
  const int n = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(n), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
  return out;
}

// The same two steps the other way. The last two arguments must be null, because the call refuses
// them for CP_UTF8.
std::string utf8(const std::wstring& text) {
  const int n = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr,
                                      nullptr);
  std::string out(static_cast<std::size_t>(n), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
  return out;
}

// A new folder for one test, in the system's folder for temporary files, removed with
// what it holds when the test ends.
class Folder {
 public:
  Folder() {
    const std::filesystem::path temp = std::filesystem::temp_directory_path();
    // CreateDirectoryW fails if the name is taken, so success proves the folder is new and ends
    // the loop. The process id separates test programs running together, and the attempt number
    // separates folders made within one clock tick.
    for (unsigned attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
      const std::filesystem::path dir = temp / ("cartovane-windows-test-" + std::to_string(::GetCurrentProcessId()) +
                                                "-" + std::to_string(::GetTickCount64()) + "-" + std::to_string(attempt));
      if (::CreateDirectoryW(dir.c_str(), nullptr)) path_ = dir;
    }
    EXPECT_FALSE(path_.empty()) << "no new folder could be made for the test";
  }
  ~Folder() {
    // The overload with an error code does not throw for a file that cannot be removed, which
    // matters inside a destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  // The folder's path, in UTF-8.
  operator std::string() const { return utf8(path_.wstring()); }

 private:
  // Stays empty if all the attempts fail.
  std::filesystem::path path_;
};

// Lets a check tell a file that cannot be opened from an empty one, for which bytesOf returns "".
constexpr char kNoFile[] = "(no file)";

std::string bytesOf(const std::string& path) {
  const HANDLE file = ::CreateFileW(wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return kNoFile;
  std::string bytes;
  char buffer[4096];
  DWORD got = 0;
  while (::ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) bytes.append(buffer, got);
  ::CloseHandle(file);
  return bytes;
}

// CREATE_ALWAYS replaces earlier contents. The handle is closed before returning, so it cannot get
// in the way of the save or of the holding program.
void put(const std::string& path, const std::string& bytes) {
  const HANDLE file = ::CreateFileW(wide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE) << path;
  DWORD written = 0;
  EXPECT_TRUE(::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr));
  ::CloseHandle(file);
}

// The names in the folder, as UTF-8, in byte order.
std::vector<std::string> namesIn(const std::string& folder) {
  std::vector<std::string> names;
  WIN32_FIND_DATAW found{};
  const HANDLE search = ::FindFirstFileW(wide(folder + "\\*").c_str(), &found);
  // A folder that does not exist gives an empty list, which the save into a missing folder relies
  // on for its before and after comparison.
  if (search == INVALID_HANDLE_VALUE) return names;
  // FindFirstFileW has already filled in the first entry, so the body runs before the next one is
  // asked for.
  do {
    const std::wstring name = found.cFileName;
    if (name != L"." && name != L"..") names.push_back(utf8(name));
  } while (::FindNextFileW(search, &found));
  ::FindClose(search);
  // The system promises no order, and callers compare whole lists.
  std::sort(names.begin(), names.end());
  return names;
}

// The file held open by another program (tests/windows/hold_file.cpp, beside this one)
// until the object goes, letting others read it and, with `deleteSharing`, replace it.
class HeldOpen {
 public:
  // Starts the holding program with a pipe to its input and one from its output, then waits for
  // its answer. Each early return leaves `held` false, so a test must check that before relying on
  // the file being held.
  HeldOpen(const std::string& path, bool deleteSharing) {
    wchar_t self[MAX_PATH];
    const DWORD length = ::GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring program(self, length);
    // Looks for the program in this test's own folder. Adding 1 keeps the separator; with none
    // found, npos + 1 wraps to 0 and only the program name remains.
    program = program.substr(0, program.find_last_of(L"\\/") + 1) + L"hold_file.exe";
    std::wstring command =
        L"\"" + program + L"\" \"" + wide(path) + L"\" " + (deleteSharing ? L"read-delete" : L"read");

    // Both ends of each pipe are created inheritable, then the two ends kept here are made
    // private. Otherwise the child would hold a write end of its own input, and closing `input_`
    // would not end its wait.
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    HANDLE childInput = nullptr, childOutput = nullptr;
    if (!::CreatePipe(&childInput, &input_, &inherited, 0) || !::CreatePipe(&output_, &childOutput, &inherited, 0))
      return;
    ::SetHandleInformation(input_, HANDLE_FLAG_INHERIT, 0);
    ::SetHandleInformation(output_, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW start{};
    start.cb = sizeof start;
    start.dwFlags = STARTF_USESTDHANDLES;
    start.hStdInput = childInput;
    start.hStdOutput = childOutput;
    start.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION process{};
    // The command must be a writable buffer, as CreateProcessW may change it. The child's pipe
    // ends are closed here straight afterwards; with `childOutput` still open, a child that ended
    // silently would leave the read below waiting forever.
    const bool started = ::CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                                          &start, &process);
    ::CloseHandle(childInput);
    ::CloseHandle(childOutput);
    if (!started) return;
    ::CloseHandle(process.hThread);
    process_ = process.hProcess;
    // The program says "held" once it has the file, or ends without a word.
    char said[8] = {};
    DWORD got = 0;
    // Blocks until the child writes or ends. Only the four letters are read; the row end after
    // them stays in the pipe.
    held = ::ReadFile(output_, said, 4, &got, nullptr) && got == 4 && std::string(said, 4) == "held";
  }
  ~HeldOpen() {
    // Closing the input has to come before the wait, since it is what makes the program release
    // the file and exit. Waiting for the exit means the file is free once the destructor returns,
    // unless the 20 seconds run out.
    if (input_) ::CloseHandle(input_);  // ends the program's wait
    if (process_) {
      ::WaitForSingleObject(process_, 20000);
      ::CloseHandle(process_);
    }
    if (output_) ::CloseHandle(output_);
  }

  bool held = false;

 private:
  HANDLE input_ = nullptr, output_ = nullptr, process_ = nullptr;
};

enum class Before { noFile, file, readOnly, heldOpen, heldOpenLettingItBeReplaced };

struct SaveCase {
  const char* what;
  const char* name;  // under the test's folder, joined with "\"
  Before before;
  const char* reason;  // after "PATH: cannot write: "; "" for a save that succeeds
};

// Each case gets its own folder, prepares the file, adds a line to what was read and saves. A
// success must leave exactly the expected bytes; a failure must leave the old bytes and the same
// names in the folder.
TEST(WindowsSave, ASaveWritesTheFileWholeOrLeavesTheOldOneAsItWas) {
  // Rows of every row end, read and written back with a line added: no row end is turned
  // into another on the way in or out.
  const std::string old = "L 1,2,3,4,5,6,7,8,9\nP 1,2,3,0,0,0,2,gate\r\nL 9,8,7,6,5,4,3,2,1\rL 0,0,0,1,1,1,0,0,0";
  const SaveCase cases[] = {
      {"a new file", "zone.txt", Before::noFile, ""},
      {"an existing file", "zone.txt", Before::file, ""},
      {"a read-only file", "zone.txt", Before::readOnly, "the file is read-only"},
      {"a file another program holds open without delete sharing", "zone.txt", Before::heldOpen,
       "the file is held open by another program"},
      {"a file another program holds open and lets be replaced", "zone.txt", Before::heldOpenLettingItBeReplaced, ""},
      {"a new file named with letters outside ASCII", "Zoné_Ærø_1.txt", Before::noFile, ""},
      {"an existing file named with letters outside ASCII", "Zoné_Ærø_1.txt", Before::file, ""},
      {"a file in a folder that does not exist", "missing\\zone.txt", Before::noFile, "No such file or directory"},
      {"a file in a folder given with \"/\"", "maps/zone.txt", Before::file, ""},
  };
  for (const SaveCase& c : cases) {
    SCOPED_TRACE(c.what);
    const Folder made;
    const std::string dir = made;
    const std::string path = dir + "\\" + c.name;
    const std::string folder = path.substr(0, path.find_last_of("\\/"));
    const bool exists = c.before != Before::noFile;
    // Only the "maps/zone.txt" row has a "/", so its subfolder is made here while the one for
    // "missing\zone.txt" stays absent.
    if (std::string(c.name).find('/') != std::string::npos) {
      ASSERT_TRUE(::CreateDirectoryW(wide(folder).c_str(), nullptr));
    }
    if (exists) put(path, old);
    if (c.before == Before::readOnly) {
      ASSERT_TRUE(::SetFileAttributesW(wide(path).c_str(), FILE_ATTRIBUTE_READONLY));
    }
    // Taken after the setup but before the save, so a temporary file left by a failed save would
    // show up as an extra name.
    const std::vector<std::string> namesBefore = namesIn(folder);

    MapDocument doc;
    if (exists) {
      ASSERT_TRUE(readMapRows(doc, path, 0).ok());
    }
    ASSERT_TRUE(doc.addLineFromText("10,20,30,40,50,60,1,2,3", 0).ok());
    const std::string expected = layerFileText(doc, 0, RowForm::asRead);
    if (exists) {
      // Ties the expected text to the original bytes, mixed row ends included. The last old row
      // has no row end, so whatever joins the added line to it comes after this prefix.
      ASSERT_EQ(expected.substr(0, old.size()), old);
    }

    Status s;
    {
      // The holder lives only as long as this block, so the file is released before its bytes are
      // checked and the folder is removed.
      std::unique_ptr<HeldOpen> holder;
      if (c.before == Before::heldOpen || c.before == Before::heldOpenLettingItBeReplaced) {
        holder = std::make_unique<HeldOpen>(path, c.before == Before::heldOpenLettingItBeReplaced);
        ASSERT_TRUE(holder->held);
      }
      s = writeLayerFile(doc, 0, path, RowForm::asRead);
    }
    // An empty reason marks a case that must succeed.
    if (*c.reason) {
      EXPECT_EQ(s.message(), path + ": cannot write: " + c.reason);
      EXPECT_EQ(bytesOf(path), exists ? old : kNoFile);
      EXPECT_EQ(namesIn(folder), namesBefore);
    } else {
      EXPECT_TRUE(s.ok()) << s.message();
      EXPECT_EQ(bytesOf(path), expected);
      // The saved file must be the only name left, with no temporary or backup file beside it. The
      // + 1 skips the separator after the folder.
      EXPECT_EQ(namesIn(folder), std::vector<std::string>{path.substr(folder.size() + 1)});
      // Read back through the file layer by the same UTF-8 name.
      MapDocument back;
      EXPECT_TRUE(readMapRows(back, path, 0).ok());
      EXPECT_EQ(back.lineCount(), doc.lineCount());
    }
    // A read-only file can resist deletion, which would leave the test's folder behind.
    if (c.before == Before::readOnly) ::SetFileAttributesW(wide(path).c_str(), FILE_ATTRIBUTE_NORMAL);
  }
}

TEST(WindowsSave, OnlyTheStaleTemporaryFilesOfTheFileThatNobodyHoldsAreRemoved) {
  struct Beside {
    const char* name;
    bool held;  // open in another program, as a save still going holds its own
    bool removed;
  };
  // Only the first row is removed: a dot, the target's name, ".cartovane-" and six letters or
  // digits. The others differ in one way each: held open, another target's name, five characters,
  // a dash among the six, or a backup name without the leading dot.
  const Beside beside[] = {
      {".zone.txt.cartovane-Ab12Cd", false, true},
      {".zone.txt.cartovane-Qw34Er", true, false},
      {".zone_1.txt.cartovane-Ab12Cd", false, false},
      {".zone.txt.cartovane-Ab12C", false, false},
      {".zone.txt.cartovane-Ab-2Cd", false, false},
      {"zone.txt.cartovane-backup-Ab12Cd", false, false},
  };
  // Declared before the holders, so it is destroyed after them, when their files are closed and
  // can be deleted.
  const Folder made;
  const std::string dir = made;
  const std::string path = dir + "\\zone.txt";
  put(path, "L 9,9,9,9,9,9,9,9,9\r\n");
  std::vector<std::string> kept = {"zone.txt"};
  std::vector<std::unique_ptr<HeldOpen>> holders;
  for (const Beside& b : beside) {
    put(dir + "\\" + b.name, "L 5,5,5,5,5,5,5,5,5\r\n");
    if (b.held) {
      // Without delete sharing, the system itself refuses to remove this file while the other
      // program has it open.
      holders.push_back(std::make_unique<HeldOpen>(dir + "\\" + b.name, false));
      ASSERT_TRUE(holders.back()->held);
    }
    if (!b.removed) kept.push_back(b.name);
  }
  std::sort(kept.begin(), kept.end());
  // A single save does both jobs: the callback writes the new contents to the descriptor it is
  // given, and the leftovers are cleared in the same call.
  const Status s = replaceFile(path, [](int fd) { return writeAllBytes(fd, "L 1,2,3,4,5,6,7,8,9\r\n"); });
  EXPECT_TRUE(s.ok()) << s.message();
  EXPECT_EQ(bytesOf(path), "L 1,2,3,4,5,6,7,8,9\r\n");
  EXPECT_EQ(namesIn(dir), kept);
}

TEST(WindowsRead, AFileThatCannotBeReadNamesThePathAndTheReason) {
  const Folder made;
  const std::string dir = made;
  put(dir + "\\Zoné.txt", "L 1,2,3,4,5,6,7,8,9\r\n");
  struct Case {
    std::string path;
    std::string message;  // "" for a file that reads
  };
  // The byte E9 opens a multi-byte sequence in UTF-8, but a "." follows it, so that name is not
  // valid text. The same folder does hold "Zoné.txt", which must not be opened in its place.
  const Case cases[] = {
      {dir + "\\missing.txt", dir + "\\missing.txt: cannot open: No such file or directory"},
      {dir + "\\missing\\zone.txt", dir + "\\missing\\zone.txt: cannot open: No such file or directory"},
      {dir, dir + ": cannot read: Is a directory"},
      {"NUL", "NUL: cannot read: not a regular file"},
      // Bytes that are no UTF-8 name no file, not one of a name made up from them.
      {dir + "\\Zon\xE9.txt", dir + "\\Zon\xE9.txt: cannot open: the name is not UTF-8 text"},
      {dir + "\\Zoné.txt", ""},
      {dir + "/Zoné.txt", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    MapDocument doc;
    const Status s = readMapRows(doc, c.path, 0);
    EXPECT_EQ(s.message(), c.message);
    // A failed read must add nothing to the document; the good file holds exactly one line.
    EXPECT_EQ(doc.lineCount(), c.message.empty() ? 1 : 0);
  }
}

TEST(WindowsPaths, FolderAndFileNameSplitAtTheLastSeparatorOfAnyKind) {
  struct Case {
    const char* path;
    const char* folder;
    const char* name;
  };
  // The folder part keeps its separator, so folder and name joined give the path back. A drive's
  // colon counts as a separator too: "C:zone.txt" splits into "C:" and "zone.txt". A path with no
  // separator gives two empty strings, not a bare name.
  const Case cases[] = {
      {"C:\\maps\\zone.txt", "C:\\maps\\", "zone.txt"},
      {"C:/maps/zone.txt", "C:/maps/", "zone.txt"},
      {"maps\\sub/zone.txt", "maps\\sub/", "zone.txt"},
      {"maps/sub\\zone.txt", "maps/sub\\", "zone.txt"},
      {"C:zone.txt", "C:", "zone.txt"},
      {"\\\\server\\share\\zone.txt", "\\\\server\\share\\", "zone.txt"},
      {"zone.txt", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(folderOfPath(c.path), c.folder);
    EXPECT_EQ(fileNameOfPath(c.path), c.name);
  }
}

}  // namespace
}  // namespace cartovane
