// Thousands of files dropped on the map at once.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "editor/open_map.h"
#include "scratch.h"
#include "support/fakes.h"

namespace cartovane {
namespace {

using robustness::ScratchFolder;

constexpr int kFiles = 3000;

std::string fileName(int i) { return "zone_" + std::to_string(i) + ".txt"; }

// File i holds one line starting at x = i and one label named after it.
std::string fileRows(int i) {
  return "L " + std::to_string(i) + ",1,2,3,4,5,10,20,30\r\nP " + std::to_string(i) + ",7,8,1,2,3,1,f" +
         std::to_string(i) + "\r\n";
}

double dropSeconds(testing::EditorFixture& f, const std::vector<std::string>& files) {
  const auto start = std::chrono::steady_clock::now();
  openDroppedFiles(f.ed, files);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

TEST(Drop, ThreeThousandFilesAllLandInLayers) {
  ScratchFolder folder;
  std::vector<std::string> files;
  for (int i = 0; i < kFiles; ++i) {
    files.push_back(folder.file(fileName(i)));
    testing::writeFileBytes(files.back(), fileRows(i));
  }
  testing::EditorFixture f;
  const double seconds = dropSeconds(f, files);
  std::printf("[ figures  ] %d dropped files loaded in %.2f s\n", kFiles, seconds);

  EXPECT_TRUE(f.dialogs.messages.empty());
  ASSERT_EQ(f.ed.doc.lineCount(), kFiles);
  ASSERT_EQ(f.ed.doc.labelCount(), kFiles);
  // The free layers fill in order; once none is free every file joins the last one.
  for (int i = 0; i < kFiles; ++i) {
    const int layer = i < 3 ? i : 3;
    EXPECT_EQ(f.ed.doc.lines()[i].start.x, static_cast<float>(i));
    EXPECT_EQ(f.ed.doc.lines()[i].layer, layer) << i;
    // Appended, not "f" + std::to_string(i), on which GCC 12 at -O3 warns falsely (-Wrestrict).
    EXPECT_EQ(f.ed.doc.labels()[i].text, std::string("f").append(std::to_string(i)));
    EXPECT_EQ(f.ed.doc.labels()[i].layer, layer) << i;
  }
  EXPECT_EQ(f.ed.doc.layerFileNames()[0], files[0]);
  EXPECT_EQ(f.ed.doc.layerFileNames()[1], files[1]);
  EXPECT_EQ(f.ed.doc.layerFileNames()[2], files[2]);
  EXPECT_EQ(f.ed.doc.layerFileNames()[3], files.back());
  EXPECT_EQ(f.ed.doc.activeLayer(), 3);
}

TEST(Drop, BadFilesAmongThousandsAreEachReportedAndTheRestLand) {
  ScratchFolder folder;
  std::vector<std::string> files;
  std::vector<int> bad;
  std::vector<float> expectedLines;  // start x of every line that must arrive, in order
  for (int i = 0; i < kFiles; ++i) {
    const std::string path = folder.file(fileName(i));
    files.push_back(path);
    switch (i % 100 == 1 ? i / 100 % 3 : -1) {
      case 0:  // never written: missing
        bad.push_back(i);
        break;
      case 1:  // a folder of that name
        ASSERT_EQ(::mkdir(path.c_str(), 0755), 0);
        bad.push_back(i);
        break;
      case 2:  // its second row is malformed; the line before it stays
        testing::writeFileBytes(path, "L " + std::to_string(i) + ",1,2,3,4,5,6,7,8\r\nP 1,2\r\n");
        bad.push_back(i);
        expectedLines.push_back(static_cast<float>(i));
        break;
      default:
        testing::writeFileBytes(path, fileRows(i));
        expectedLines.push_back(static_cast<float>(i));
    }
  }
  testing::EditorFixture f;
  const double seconds = dropSeconds(f, files);
  std::printf("[ figures  ] %d dropped files, %zu of them bad, loaded in %.2f s\n", kFiles, bad.size(), seconds);

  ASSERT_EQ(f.dialogs.messages.size(), bad.size());
  for (std::size_t k = 0; k < bad.size(); ++k)
    EXPECT_NE(f.dialogs.messages[k].find(files[bad[k]]), std::string::npos) << f.dialogs.messages[k];
  ASSERT_EQ(f.ed.doc.lineCount(), static_cast<int>(expectedLines.size()));
  for (std::size_t k = 0; k < expectedLines.size(); ++k) EXPECT_EQ(f.ed.doc.lines()[k].start.x, expectedLines[k]);
  EXPECT_EQ(f.ed.doc.labelCount(), kFiles - static_cast<int>(bad.size()));
  for (const std::string& name : f.ed.doc.layerFileNames())
    for (int i : bad) EXPECT_NE(name, files[i]);
}

}  // namespace
}  // namespace cartovane
