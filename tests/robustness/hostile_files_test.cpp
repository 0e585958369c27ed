// Map "files" that are not files, and label bytes outside printable ASCII.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <string>

#include "document/map_file.h"
#include "editor/open_map.h"
#include "scratch.h"
#include "support/fakes.h"

namespace cartovane {
namespace {

using robustness::ScratchFolder;

// Every byte a label can hold: all but the space (which the reader turns into "_"), the
// comma (which ends the field) and the line feed and carriage return (which end the row).
std::string everyLabelByte() {
  std::string text;
  for (int b = 0; b < 256; ++b)
    if (b != ' ' && b != ',' && b != '\n' && b != '\r') text += static_cast<char>(b);
  return text;
}

TEST(HostileBytes, LabelBytesSurviveReadAndWrite) {
  const std::string all = everyLabelByte();
  const std::string texts[] = {
      all,
      std::string("\0", 1),
      std::string("\0\0North\0gate\0", 13),
      "\xff",
      "caf\xe9_\xe0_la_cr\xe8me",
      "\x80\x81\xfe",
      "tab\there",
      "ends_in_\x7f",
  };
  ScratchFolder folder;
  for (const std::string& text : texts) {
    SCOPED_TRACE(::testing::PrintToString(text));
    const std::string row = "P 1,-2.5,3,200,100,0,2," + text + "\r\n";
    const std::string path = folder.file("bytes.txt"), saved = folder.file("saved.txt");
    testing::writeFileBytes(path, "L 1,2,3,4,5,6,7,8,9\r\n" + row);

    MapDocument doc;
    const Status read = readMapRows(doc, path, 0);
    ASSERT_TRUE(read.ok()) << read.message();
    ASSERT_EQ(doc.labelCount(), 1);
    EXPECT_TRUE(doc.labels()[0].text == text);

    ASSERT_TRUE(writeLayerFile(doc, 0, saved).ok());
    EXPECT_TRUE(testing::readFileBytes(saved) == testing::readFileBytes(path));
  }
}

// A symbolic link that points at itself through another.
void makeLoop(const ScratchFolder& folder) {
  ASSERT_EQ(::symlink(folder.file("loop_b").c_str(), folder.file("loop_a").c_str()), 0);
  ASSERT_EQ(::symlink(folder.file("loop_a").c_str(), folder.file("loop_b").c_str()), 0);
}

struct BadPath {
  const char* what;
  std::function<std::string(const ScratchFolder&)> make;
  const char* reason;
};

// Running as root, permission bits do not stop a read; these do, for anyone.
const BadPath kBadPaths[] = {
    {"a directory",
     [](const ScratchFolder& f) {
       EXPECT_EQ(::mkdir(f.file("folder.txt").c_str(), 0755), 0);
       return f.file("folder.txt");
     },
     "Is a directory"},
    {"a path under a regular file",
     [](const ScratchFolder& f) {
       testing::writeFileBytes(f.file("plain.txt"), "L 1,2,3,4,5,6,7,8,9\r\n");
       return f.file("plain.txt/zone.txt");
     },
     "Not a directory"},
    {"a dangling symbolic link",
     [](const ScratchFolder& f) {
       EXPECT_EQ(::symlink(f.file("gone.txt").c_str(), f.file("dangling.txt").c_str()), 0);
       return f.file("dangling.txt");
     },
     "No such file or directory"},
    {"a loop of symbolic links",
     [](const ScratchFolder& f) {
       makeLoop(f);
       return f.file("loop_a");
     },
     "Too many levels of symbolic links"},
    {"a missing file", [](const ScratchFolder& f) { return f.file("missing.txt"); }, "No such file or directory"},
    {"a named pipe nobody writes to",  // reading it would wait for ever
     [](const ScratchFolder& f) {
       EXPECT_EQ(::mkfifo(f.file("pipe.txt").c_str(), 0644), 0);
       return f.file("pipe.txt");
     },
     "not a regular file"},
    {"an endless device", [](const ScratchFolder&) { return std::string("/dev/zero"); }, "not a regular file"},
    {"a name too long for the system",
     [](const ScratchFolder& f) { return f.file(std::string(5000, 'n')); }, "File name too long"},
    {"an empty path", [](const ScratchFolder&) { return std::string(); }, "No such file or directory"},
};

TEST(HostileFiles, ReadingWhatIsNotAFileFailsAndKeepsTheDocument) {
  for (const BadPath& bad : kBadPaths) {
    SCOPED_TRACE(bad.what);
    ScratchFolder folder;
    const std::string path = bad.make(folder);
    MapDocument doc;
    ASSERT_TRUE(doc.addLineFromText("1,2,3,4,5,6,7,8,9", 1).ok());
    ASSERT_TRUE(doc.addLabelFromText("1,2,3,4,5,6,7,kept", 2).ok());

    const Status s = readMapRows(doc, path, 3);
    EXPECT_FALSE(s.ok());
    EXPECT_EQ(s.message().rfind(path, 0), 0u) << s.message();
    EXPECT_NE(s.message().find(bad.reason), std::string::npos) << s.message();
    EXPECT_EQ(doc.lineCount(), 1);
    ASSERT_EQ(doc.labelCount(), 1);
    EXPECT_EQ(doc.labels()[0].text, "kept");
  }
}

TEST(HostileFiles, DroppingWhatIsNotAFileReportsEachAndLosesNothing) {
  ScratchFolder folder;
  testing::writeFileBytes(folder.file("good.txt"), "L 1,2,3,4,5,6,7,8,9\r\nP 1,2,3,4,5,6,7,good\r\n");
  // Each maker expects a folder of its own.
  std::vector<std::unique_ptr<ScratchFolder>> folders;
  std::vector<std::string> dropped;
  for (const BadPath& bad : kBadPaths) {
    folders.push_back(std::make_unique<ScratchFolder>());
    dropped.push_back(bad.make(*folders.back()));
  }
  dropped.push_back(folder.file("good.txt"));

  testing::PartsFixture f;
  ASSERT_TRUE(f.zone.doc.addLineFromText("9,9,9,9,9,9,1,1,1").ok());
  openDroppedFiles(f.zone, f.viewport, f.bench, f.services, f.controls, dropped);

  ASSERT_EQ(f.dialogs.messages.size(), std::size(kBadPaths));
  for (std::size_t i = 0; i < std::size(kBadPaths); ++i)
    if (!dropped[i].empty()) {
      EXPECT_NE(f.dialogs.messages[i].find(dropped[i]), std::string::npos) << kBadPaths[i].what;
    }
  // The line that was there before and both records of the good file are all in.
  ASSERT_EQ(f.zone.doc.lineCount(), 2);
  EXPECT_EQ(f.zone.doc.lines()[0].start.x, 9);
  EXPECT_EQ(f.zone.doc.lines()[1].start.x, 1);
  ASSERT_EQ(f.zone.doc.labelCount(), 1);
  EXPECT_EQ(f.zone.doc.labels()[0].text, "good");
  // No layer keeps the name of a file that did not load.
  for (const std::string& name : f.zone.doc.layerFileNames())
    EXPECT_TRUE(name.empty() || name == folder.file("good.txt")) << name;
}

}  // namespace
}  // namespace cartovane
