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

double dropSeconds(testing::PartsFixture& f, const std::vector<std::string>& files) {
  const auto start = std::chrono::steady_clock::now();
  openDroppedFiles(f.zone, f.viewport, f.bench, f.services, f.controls, files);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Four layers take four files; the rest are named in one message, without being read.
TEST(Drop, ThreeThousandFilesFillTheLayersAndTheRestAreNotOpened) {
  ScratchFolder folder;
  std::vector<std::string> files;
  for (int i = 0; i < kFiles; ++i) {
    files.push_back(folder.file(fileName(i)));
    testing::writeFileBytes(files.back(), fileRows(i));
  }
  testing::PartsFixture f;
  const double seconds = dropSeconds(f, files);
  std::printf("[ figures  ] %d dropped files handled in %.2f s\n", kFiles, seconds);

  ASSERT_EQ(f.dialogs.messages.size(), 1u);
  const std::string& message = f.dialogs.messages[0];
  EXPECT_NE(message.find("  " + files[4] + "\n"), std::string::npos);
  EXPECT_NE(message.find("and " + std::to_string(kFiles - 24) + " more files"), std::string::npos) << message;
  EXPECT_EQ(message.find("  " + files[3] + "\n"), std::string::npos);
  ASSERT_EQ(f.zone.doc.lineCount(), kLayerCount);
  ASSERT_EQ(f.zone.doc.labelCount(), kLayerCount);
  for (int i = 0; i < kLayerCount; ++i) {
    EXPECT_EQ(f.zone.doc.lines()[i].start.x, static_cast<float>(i));
    EXPECT_EQ(f.zone.doc.lines()[i].layer, i);
    EXPECT_EQ(f.zone.doc.labels()[i].layer, i);
    EXPECT_EQ(f.zone.doc.layerFileNames()[i], files[i]);
  }
  EXPECT_EQ(f.zone.doc.activeLayer(), 0);
}

// A file that cannot be read at all leaves its layer to the next file; a malformed one
// keeps the rows before its bad row in its layer, which then takes no other file.
TEST(Drop, BadFilesAmongThousandsAreEachReportedAndTheRestFindLayers) {
  ScratchFolder folder;
  std::vector<std::string> files;
  for (int i = 0; i < kFiles; ++i) {
    files.push_back(folder.file(fileName(i)));
    if (i == 1) continue;  // never written: missing
    if (i == 2) {
      ASSERT_EQ(::mkdir(files.back().c_str(), 0755), 0);
    } else if (i == 3) {
      testing::writeFileBytes(files.back(), "L 3,1,2,3,4,5,6,7,8\r\nP 1,2\r\n");
    } else {
      testing::writeFileBytes(files.back(), fileRows(i));
    }
  }
  testing::PartsFixture f;
  const double seconds = dropSeconds(f, files);
  std::printf("[ figures  ] %d dropped files, 3 of them bad, handled in %.2f s\n", kFiles, seconds);

  ASSERT_EQ(f.dialogs.messages.size(), 4u);
  for (int k = 0; k < 3; ++k) EXPECT_NE(f.dialogs.messages[k].find(files[k + 1]), std::string::npos) << k;
  EXPECT_NE(f.dialogs.messages[3].find("  " + files[6] + "\n"), std::string::npos) << f.dialogs.messages[3];
  EXPECT_EQ(f.dialogs.messages[3].find("  " + files[5] + "\n"), std::string::npos) << f.dialogs.messages[3];
  // Layer by layer: file 0, the malformed file's first line, files 4 and 5.
  const std::vector<float> starts = {0, 3, 4, 5};
  ASSERT_EQ(f.zone.doc.lineCount(), 4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(f.zone.doc.lines()[i].start.x, starts[i]);
    EXPECT_EQ(f.zone.doc.lines()[i].layer, i);
  }
  EXPECT_EQ(f.zone.doc.layerFileNames()[1], "");
  EXPECT_EQ(f.zone.doc.layerFileNames()[2], files[4]);
  EXPECT_EQ(f.zone.doc.layerFileNames()[3], files[5]);
}

}  // namespace
}  // namespace cartovane
