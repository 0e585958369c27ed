// cartovane-tool diff: what changed between two versions of a map file or of a zone.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "document/map_file.h"
#include "support/fakes.h"

namespace cartovane {
namespace {

using cartovane::testing::contains;
using cartovane::testing::makeTempDir;
using cartovane::testing::ProgramRun;
using cartovane::testing::readFileBytes;
using cartovane::testing::sharedMap;
using cartovane::testing::writeFileBytes;

// Runs the built program as a process of its own, so the tests see what a user sees: exit status,
// standard output and standard error. CARTOVANE_TOOL_PATH has to be defined by the build.
ProgramRun runTool(const std::vector<std::string>& args) {
  return cartovane::testing::runProgram(CARTOVANE_TOOL_PATH, args);
}

// The cases below cut this text by position. The first row takes 23 characters with its newline
// and the second 25, so substr(23) drops the first line, substr(0, 48) keeps both lines without
// the label, and substr(48) is the label alone. A change to these rows shifts those numbers.
const std::string kOld =
    "L 0,0,0,10,0,0,240,0,0\n"
    "L 10,0,0,10,10,0,240,0,0\n"
    "P 5,5,0,0,0,255,2,Bank\n";

// The options go between the command and the two paths. The exit status is 0 when nothing differs
// and 1 when something does, and `out` is the complete standard output, not a part of it.
struct PairCase {
  const char* what;
  std::string old, now;
  std::vector<std::string> options;
  int exitCode;
  std::string out;
};

// Records are matched by content and not by position: row order, a line's direction, number
// format, comments and blank rows make no difference. Copies are counted, so taking out one of two
// equal lines is one removal. Additions are printed before removals, and each record is printed in
// a plain form, whatever the file's spacing.
TEST(Diff, MadeUpPairs) {
  // The tolerance decides between a change and a pair of removal and addition. By default ends
  // moved by 0.3 and 0.4 still give one "~" row, while 0.6 gives "+" and "-"; with a tolerance of
  // 1 the 0.6 becomes a change as well. With 0 even 0.001 separates the two lines. A move within
  // the tolerance is still reported and still gives exit status 1.
  const PairCase cases[] = {
      {"the same file", kOld, kOld, {}, 0, "0 added, 0 removed, 0 changed\n"},
      {"a line reversed, rows reordered, numbers in other digits and spacing",
       kOld,
       "P 5.000, 5 , 0, 0, 0, 255, 2,  Bank \r\n"
       "L 10,10,0,10,0,0,240,0,0\r\n"
       "# a comment\r\n"
       "L 0.0000,0,0,1e1,-0,0,240,0,0\r\n",
       {},
       0,
       "0 added, 0 removed, 0 changed\n"},
      {"a line moved within the tolerance",
       kOld,
       "L 0.3,0,0,10,0,-0.4,240,0,0\n" + kOld.substr(23),
       {},
       1,
       "~ L 0,0,0,10,0,0,240,0,0 -> L 0.3,0,0,10,0,-0.4,240,0,0\n0 added, 0 removed, 1 changed\n"},
      {"a line moved beyond the tolerance",
       kOld,
       "L 0.6,0,0,10,0,0,240,0,0\n" + kOld.substr(23),
       {},
       1,
       "+ L 0.6,0,0,10,0,0,240,0,0\n- L 0,0,0,10,0,0,240,0,0\n1 added, 1 removed, 0 changed\n"},
      {"a line moved within a tolerance given",
       kOld,
       "L 0.6,0,0,10,0,0,240,0,0\n" + kOld.substr(23),
       {"--tolerance", "1"},
       1,
       "~ L 0,0,0,10,0,0,240,0,0 -> L 0.6,0,0,10,0,0,240,0,0\n0 added, 0 removed, 1 changed\n"},
      {"only the same with a tolerance of 0",
       kOld,
       "L 0.001,0,0,10,0,0,240,0,0\n" + kOld.substr(23),
       {"--tolerance=0"},
       1,
       "+ L 0.001,0,0,10,0,0,240,0,0\n- L 0,0,0,10,0,0,240,0,0\n1 added, 1 removed, 0 changed\n"},
      {"a line recoloured",
       kOld,
       "L 10,10,0,10,0,0,0,128,0\n" + kOld.substr(0, 23) + kOld.substr(48),
       {},
       1,
       "~ L 10,0,0,10,10,0,240,0,0 -> L 10,10,0,10,0,0,0,128,0\n0 added, 0 removed, 1 changed\n"},
      {"a label renamed and resized",
       kOld,
       kOld.substr(0, 48) + "P 5.2,5,0,0,0,255,3,Bank_of_Qeynos\n",
       {},
       1,
       "~ P 5,5,0,0,0,255,2,Bank -> P 5.2,5,0,0,0,255,3,Bank_of_Qeynos\n0 added, 0 removed, 1 changed\n"},
      {"a label moved beyond the tolerance",
       kOld,
       kOld.substr(0, 48) + "P 50,5,0,0,0,255,2,Bank\n",
       {},
       1,
       "+ P 50,5,0,0,0,255,2,Bank\n- P 5,5,0,0,0,255,2,Bank\n1 added, 1 removed, 0 changed\n"},
      {"rows added and removed",
       kOld,
       "L 10,0,0,10,10,0,240,0,0\nL 7,7,7,8,8,8,1,2,3\nP 5,5,0,0,0,255,2,Bank\nP 1,1,1,0,0,0,1,Gate\n",
       {},
       1,
       "+ L 7,7,7,8,8,8,1,2,3\n+ P 1,1,1,0,0,0,1,Gate\n- L 0,0,0,10,0,0,240,0,0\n2 added, 1 removed, 0 "
       "changed\n"},
      {"a copy of a line taken out",
       kOld + "L 0,0,0,10,0,0,240,0,0\n",
       kOld,
       {},
       1,
       "- L 0,0,0,10,0,0,240,0,0\n0 added, 1 removed, 0 changed\n"},
      {"from an empty file",
       "",
       kOld,
       {},
       1,
       "+ L 0,0,0,10,0,0,240,0,0\n+ L 10,0,0,10,10,0,240,0,0\n+ P 5,5,0,0,0,255,2,Bank\n"
       "3 added, 0 removed, 0 changed\n"},
      {"to an empty file",
       kOld,
       "",
       {},
       1,
       "- L 0,0,0,10,0,0,240,0,0\n- L 10,0,0,10,10,0,240,0,0\n- P 5,5,0,0,0,255,2,Bank\n"
       "0 added, 3 removed, 0 changed\n"},
      {"two empty files", "", "\r\n", {}, 0, "0 added, 0 removed, 0 changed\n"},
  };
  // All cases share the two paths, and both files are written anew for each case, so nothing
  // carries over from the one before.
  const std::string dir = makeTempDir();
  const std::string oldPath = dir + "/old.txt", newPath = dir + "/new.txt";
  for (const PairCase& c : cases) {
    SCOPED_TRACE(c.what);
    writeFileBytes(oldPath, c.old);
    writeFileBytes(newPath, c.now);
    std::vector<std::string> args{"diff"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    // The old file comes first; swapping the two would turn every "+" into "-".
    args.insert(args.end(), {oldPath, newPath});
    const ProgramRun r = runTool(args);
    EXPECT_EQ(r.exitCode, c.exitCode);
    EXPECT_EQ(r.out, c.out);
    // Finding differences is a normal result, so nothing goes to standard error even when the exit
    // status is 1.
    EXPECT_EQ(r.err, "");
  }
}

// Layer 1 is the same on both sides although the new file is named "Zone_1.TXT", so its name has
// to be found whatever its case. Layer 2 exists only in the old zone and layer 3 only in the new
// one.
TEST(Diff, ZonesLayerByLayerWithALayerFileMissing) {
  const std::string oldDir = makeTempDir(), newDir = makeTempDir();
  writeFileBytes(oldDir + "/zone.txt", kOld);
  writeFileBytes(oldDir + "/zone_1.txt", "P 1,1,1,0,0,0,2,Guard\n");
  writeFileBytes(oldDir + "/zone_2.txt", "P 2,2,2,0,0,0,2,Cave\n");
  writeFileBytes(newDir + "/zone.txt", kOld);
  writeFileBytes(newDir + "/Zone_1.TXT", "P 1,1,1,0,0,0,2,Guard\n");
  writeFileBytes(newDir + "/zone_3.txt", "L 1,2,3,4,5,6,7,8,9\n");
  const ProgramRun r = runTool({"diff", "--zone", oldDir + "/zone.txt", newDir + "/zone.txt"});
  EXPECT_EQ(r.exitCode, 1) << r.err;
  // Layers without differences get no heading, so the base layer and layer 1 do not appear. The
  // last row sums up the whole zone and not each layer.
  EXPECT_EQ(r.out, "@ Layer 2: " + oldDir + "/zone_2.txt -> (no file)\n" +
                       "- P 2,2,2,0,0,0,2,Cave\n"
                       "@ Layer 3: (no file) -> " +
                       newDir + "/zone_3.txt\n" +
                       "+ L 1,2,3,4,5,6,7,8,9\n"
                       "1 added, 1 removed, 0 changed\n");
  EXPECT_EQ(r.err, "");

  // If zone_1.txt were taken as a base file itself, its one label would be compared with the three
  // records of zone.txt and the result would not be empty.
  const ProgramRun same = runTool({"diff", "--zone", oldDir + "/zone_1.txt", oldDir + "/zone.txt"});
  EXPECT_EQ(same.exitCode, 0) << "a layer file given stands for its zone";
  EXPECT_EQ(same.out, "0 added, 0 removed, 0 changed\n");
}

TEST(Diff, TroubleIsExitStatus2AndNamesEveryFile) {
  const std::string dir = makeTempDir();
  writeFileBytes(dir + "/good.txt", kOld);
  // The first row is good, so the message must name row 2, where the fault is.
  writeFileBytes(dir + "/bad.txt", "L 1,2,3,4,5,6,7,8,9\nL 1,2\n");
  writeFileBytes(dir + "/zone.txt", kOld);
  writeFileBytes(dir + "/zone_2.txt", "P 1,2\n");
  // `err` is a piece that must occur in standard error, not all of it. The first case joins the
  // messages for both files into one piece, so the tool has to go on to the second file after the
  // first one failed.
  const struct {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"diff", dir + "/bad.txt", dir + "/none.txt"},
       dir + "/bad.txt: row 2: too few fields: a line needs 9, this one has 2\n" + dir +
           "/none.txt: cannot open: No such file or directory\n"},
      {{"diff", "--zone", dir + "/zone.txt", dir + "/good.txt"},
       dir + "/zone_2.txt: row 1: too few fields: a label needs 8, this one has 2\n"},
      {{"diff", dir + "/good.txt"}, "two map files are needed, OLD and NEW"},
      {{"diff", "--zone", dir + "/good.txt"}, "two base files are needed, OLDBASE and NEWBASE"},
      {{"diff", "--tolerance", "-1", dir + "/good.txt", dir + "/good.txt"}, "0 or more: '-1'"},
      {{"diff", "--tolerance"}, "'--tolerance' needs a number of map units"},
      {{"diff", "--fast", dir + "/good.txt", dir + "/good.txt"}, "unknown option '--fast'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.err);
    const ProgramRun r = runTool(c.args);
    EXPECT_EQ(r.exitCode, 2);
    // Trouble leaves standard output empty, so a caller never gets half a comparison along with
    // exit status 2.
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(contains(r.err, c.err)) << r.err;
  }
}

// Normalized, every real map holds the records it held: it is the same to diff.
TEST(Diff, EachRealMapIsTheSameAsItsNormalizedCopy) {
  SKIP_WITHOUT_SHARED_MAPS();
  // The copies keep their file names, so together they form complete zones for the zone comparison
  // after the loop.
  const std::string dir = makeTempDir();
  int files = 0;
  for (const auto& e : std::filesystem::directory_iterator(sharedMap(""))) {
    if (e.path().extension() != ".txt") continue;
    SCOPED_TRACE(e.path().filename().string());
    const std::string copy = dir + "/" + e.path().filename().string();
    // Without a copy there is nothing to compare, so a failed normalize ends the test here.
    ASSERT_EQ(runTool({"normalize", e.path().string(), "-o", copy}).exitCode, 0);
    // If the two files were equal byte for byte, the comparison below would pass without showing
    // that diff looks past differences in the text.
    ASSERT_NE(readFileBytes(copy), readFileBytes(e.path().string())) << "a copy that differs in its text";
    const ProgramRun r = runTool({"diff", e.path().string(), copy});
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(r.out, "0 added, 0 removed, 0 changed\n");
    ++files;
  }
  // A folder without any .txt file would skip the whole loop, and the test would pass having
  // compared nothing.
  EXPECT_GT(files, 0);
  const ProgramRun zone = runTool({"diff", "--zone", sharedMap("butcher.txt"), dir + "/butcher.txt"});
  EXPECT_EQ(zone.exitCode, 0) << zone.out;
}

// A real zone edited as a map maker does: a floor recoloured, a wall nudged, a label
// renamed, one deleted and one added, and the last layer file dropped.
TEST(Diff, TellsExactlyWhatChangedInARealZone) {
  SKIP_WITHOUT_SHARED_MAPS("butcher.txt", "butcher_1.txt", "butcher_2.txt", "butcher_3.txt");
  const std::string dir = makeTempDir();
  // The fourth file, butcher_3.txt, is not copied; that is how the new zone loses its layer 3.
  for (const char* name : {"butcher.txt", "butcher_1.txt", "butcher_2.txt"})
    writeFileBytes(dir + "/" + name, readFileBytes(sharedMap(name)));
  // Loads one file alone into an empty document, changes it and writes it back to the same path.
  // Each file is read as layer 0, whatever its number in the zone, so the changes can count
  // records from 0. A failed ASSERT in here leaves only the lambda, and the test itself goes on.
  const auto edit = [&](const char* name, auto change) {
    MapDocument doc;
    ASSERT_TRUE(readMapRows(doc, dir + "/" + name, 0).ok());
    change(doc);
    ASSERT_TRUE(writeLayerFile(doc, 0, dir + "/" + name, RowForm::asRead).ok());
  };
  edit("butcher.txt", [](MapDocument& doc) {
    ASSERT_TRUE(doc.setLineColour(0, {0, 0, 240}));  // row 1
    MapLine wall = doc.line(1);                      // row 2
    // A quarter is exact in float, so 1969 becomes 1969.25 in the output without stray digits. It
    // is also within the default tolerance, so the wall counts as changed and not as removed and
    // added.
    wall.end.x += 0.25f;
    ASSERT_TRUE(doc.replaceLine(1, wall));
  });
  edit("butcher_1.txt", [](MapDocument& doc) {
    doc.setLabelSelected(0, true);  // row 1, "Felen_(M)"
    // A result of 1 also confirms that nothing else was selected when the label was removed.
    ASSERT_EQ(doc.removeSelected(), 1u);
    ASSERT_TRUE(doc.addLabelFromText("100, 200, 0, 0, 0, 240, 2, Smithy").ok());
  });
  edit("butcher_2.txt", [](MapDocument& doc) {
    MapLabel camp = doc.label(1);  // row 2, "Wayfarer_Camp"
    camp.text = "Wayfarers_Camp";
    ASSERT_TRUE(doc.replaceLabel(1, camp));
  });
  const ProgramRun r = runTool({"diff", "--zone", sharedMap("butcher.txt"), dir + "/butcher.txt"});
  EXPECT_EQ(r.exitCode, 1) << r.err;
  // The totals add up over the layers: added is Smithy, removed are Felen_(M) and Glubbsink,
  // changed are the recoloured floor, the nudged wall and the renamed camp. Smithy lies far from
  // the deleted label, so the two are not paired as one change.
  EXPECT_EQ(r.out, "@ Base Layer: " + sharedMap("butcher.txt") + " -> " + dir + "/butcher.txt\n" +
                       "~ L 1967,1287,0,1965,1293,0,240,0,0 -> L 1967,1287,0,1965,1293,0,0,0,240\n"
                       "~ L 1963,1289,0,1969,1290,0,240,0,0 -> L 1963,1289,0,1969.25,1290,0,240,0,0\n"
                       "@ Layer 1: " +
                       sharedMap("butcher_1.txt") + " -> " + dir + "/butcher_1.txt\n" +
                       "+ P 100,200,0,0,0,240,2,Smithy\n"
                       "- P -2379,-125,-3.929,0,0,240,2,Felen_(M)\n"
                       "@ Layer 2: " +
                       sharedMap("butcher_2.txt") + " -> " + dir + "/butcher_2.txt\n" +
                       "~ P 2486,1084,0,127,64,0,2,Wayfarer_Camp -> P 2486,1084,0,127,64,0,2,Wayfarers_Camp\n"
                       "@ Layer 3: " +
                       sharedMap("butcher_3.txt") + " -> (no file)\n" +
                       "- P -3192.4,-1254.222,-43.1854,240,0,0,2,Glubbsink\n"
                       "1 added, 2 removed, 3 changed\n");
}

}  // namespace
}  // namespace cartovane
