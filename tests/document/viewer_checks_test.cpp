/*
 * Runs map rows written in forms that some viewers misread through the checks, the rewriter and
 * lint. A table of one-row cases feeds two parameterised tests: the first expects one finding for
 * the odd row and none for its clean twin, the second expects the rewriter either to produce that
 * twin or to leave the row and report it. The tests after them use texts of several rows, where
 * row numbers, line ends and the order of findings matter, and also cover layer files, lint's
 * option and the text written from a MapDocument. Findings are compared by row, form and viewer
 * set, so a new form or a changed message shows up here first.
 */
#include "document/viewer_checks.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "document/lint.h"
#include "document/map_file.h"

namespace cartovane {
namespace {

// One-viewer sets, joined with | in the table. The tests compare the whole set for equality, so a
// viewer too many fails a case just as a missing one does.
constexpr ViewerSet kNParse = viewerBit(Viewer::nParse);
constexpr ViewerSet kZeal = viewerBit(Viewer::zeal);
constexpr ViewerSet kEqTool = viewerBit(Viewer::eqTool);
constexpr ViewerSet kShowEq = viewerBit(Viewer::showEq);

// One form of the table of what the viewers do: a file of one row in that form, and its
// clean twin, a row every viewer reads alike. Where the form can be rewritten without
// changing the map, the twin is what it is rewritten as.
struct FormCase {
  // Becomes the last part of the test's name, so it must be unique in the table and hold nothing
  // but letters, digits and underscores, as GoogleTest requires.
  const char* name;
  std::string text;
  ViewerForm form;
  ViewerSet viewers;
  // Looked for anywhere inside the message, so a case can give the whole wording once and a
  // similar case just the quoted piece that differs, such as "p" in quotes.
  std::string inMessage;
  // Picks the branch in the rewriting test: true expects the text to become `clean`, false expects
  // it unchanged with one finding kept.
  bool fixable;
  // For a fixable case this is compared byte for byte with the rewriter's output, so spacing
  // counts: " 255.0 " must become " 255 " with both spaces. For the others it is just a similar
  // row that gives no finding.
  std::string clean;
  // Passed to the check as a flag; the mark's bytes are not in `text`.
  bool marked = false;  // a UTF-8 byte-order mark before `text`
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// FormCase. It makes a failure show the case's name in place of a dump of the struct.
void PrintTo(const FormCase& c, std::ostream* os) { *os << c.name; }

// A row here may depart from the clean form in one way only, since the test demands exactly one
// finding. Several bad fields of one kind still count once: 2.5, -0.4 and +7 are three colours but
// one finding, rewritten as 2, 0 and 7. Limits are tried from just outside with the twin on the
// limit: -32768 against -32767, colour 256 against 255, and a label of 22 characters against its
// first 20.
const FormCase kForms[] = {
    {"ByteOrderMark", "L 1,2,3,4,5,6,7,8,9\n", ViewerForm::byteOrderMark, kNParse | kZeal,
     "byte-order mark before the first row: row refused by nParse, Zeal", true, "L 1,2,3,4,5,6,7,8,9\n",
     true},
    {"LowerCaseLine", "l 1,2,3,4,5,6,7,8,9\n", ViewerForm::lowerCaseLetter, kZeal | kEqTool | kShowEq,
     "row letter \"l\" in lower case: row refused by Zeal, EQTool, ShowEQ", true, "L 1,2,3,4,5,6,7,8,9\n"},
    {"LowerCaseLabel", "p 1,2,3,0,0,0,2,Bank\n", ViewerForm::lowerCaseLetter, kZeal | kEqTool | kShowEq,
     "\"p\"", true, "P 1,2,3,0,0,0,2,Bank\n"},
    {"SpaceBeforeTheLetter", " L 1,2,3,4,5,6,7,8,9\n", ViewerForm::spaceBeforeLetter, kEveryViewer,
     "space before the row's letter: row refused by every viewer", true, "L 1,2,3,4,5,6,7,8,9\n"},
    {"TabBeforeTheLetter", "\t P 1,2,3,0,0,0,2,Bank\n", ViewerForm::spaceBeforeLetter, kEveryViewer, "", true,
     "P 1,2,3,0,0,0,2,Bank\n"},
    {"NoSpaceAfterTheLetter", "L1,2,3,4,5,6,7,8,9\n", ViewerForm::noSpaceAfterLetter, kShowEq | kEqTool,
     "no space after \"L\": first digit lost by ShowEQ; row refused by EQTool", true,
     "L 1,2,3,4,5,6,7,8,9\n"},
    {"NoSpaceBeforeANegativeNumber", "P-1,2,3,0,0,0,2,Bank\n", ViewerForm::noSpaceAfterLetter,
     kShowEq | kEqTool, "\"P\"", true, "P -1,2,3,0,0,0,2,Bank\n"},
    {"TabAfterTheLetter", "L\t1,2,3,4,5,6,7,8,9\n", ViewerForm::tabAfterLetter, kShowEq | kEqTool,
     "tab after \"L\": first digit lost by ShowEQ; row refused by EQTool", true, "L 1,2,3,4,5,6,7,8,9\n"},
    {"ColourWithAFraction", "L 1,2,3,4,5,6,7, 255.0 ,9\n", ViewerForm::colourNotWhole, kEveryViewer,
     "colour \"255.0\" is not a whole number 0 to 255: misread by every viewer, or the map not loaded", true,
     "L 1,2,3,4,5,6,7, 255 ,9\n"},
    {"ColoursRoundedAsTheEditorReadsThem", "P 1,2,3,2.5,-0.4,+7,2,Bank\n", ViewerForm::colourNotWhole,
     kEveryViewer, "\"2.5\"", true, "P 1,2,3,2,0,7,2,Bank\n"},
    {"ColourAbove255", "L 1,2,3,4,5,6,256,8,9\n", ViewerForm::colourNotWhole, kEveryViewer, "\"256\"", false,
     "L 1,2,3,4,5,6,255,8,9\n"},
    {"ColourNotANumber", "L 1,2,3,4,5,6,red,8,9\n", ViewerForm::colourNotWhole, kEveryViewer, "\"red\"",
     false, "L 1,2,3,4,5,6,255,8,9\n"},
    {"SizeWithAFraction", "P 1,2,3,0,0,0,2.0,Bank\n", ViewerForm::sizeNotWhole, kEveryViewer,
     "label size \"2.0\" is not a whole number: the whole map not loaded by nParse, Zeal; row refused by "
     "EQTool, ShowEQ",
     true, "P 1,2,3,0,0,0,2,Bank\n"},
    {"SizeMissing", "P 1,2,3,0,0,0,Bank\n", ViewerForm::sizeNotWhole, kEveryViewer, "label size missing",
     false, "P 1,2,3,0,0,0,2,Bank\n"},
    {"SizeEmpty", "P 1,2,3,0,0,0,,Bank\n", ViewerForm::sizeNotWhole, kEveryViewer, "label size missing",
     false, "P 1,2,3,0,0,0,2,Bank\n"},
    {"CoordinateNotANumber", "L 1,2,x,4,5,6,7,8,9\n", ViewerForm::badField, kNParse,
     "field 3 (z1) is not a number: \"x\": nParse stops loading the map here, and keeps the one it showed "
     "before",
     false, "L 1,2,3,4,5,6,7,8,9\n"},
    {"TooFewFields", "L 1,2,3\n", ViewerForm::badField, kNParse,
     "too few fields: a line needs 9, this one has 3", false, "L 1,2,3,4,5,6,7,8,9\n"},
    {"CoordinateBeyond16Bits", "L 1,2,3,40000,5,6,7,8,9\n", ViewerForm::beyond16Bits,
     kShowEq | kZeal | kNParse,
     "coordinate \"40000\" is outside -32767 to 32767: ShowEQ wraps it to 16 bits, Zeal fails to build the "
     "map, "
     "nParse hangs",
     false, "L 1,2,3,32767,5,6,7,8,9\n"},
    {"NegativeCoordinateBeyond16Bits", "P -32768,2,3,0,0,0,2,Bank\n", ViewerForm::beyond16Bits,
     kShowEq | kZeal | kNParse, "\"-32768\"", false, "P -32767,2,3,0,0,0,2,Bank\n"},
    {"VeryLargeExponent", "L 1,2,3,4,5, 1e+20 ,7,8,9\n", ViewerForm::beyond16Bits, kShowEq | kZeal | kNParse,
     "\"1e+20\"", false, "L 1,2,3,4,5, 1e+4 ,7,8,9\n"},
    {"CommaInALabel", "P 1,2,3,0,0,0,2,North, gate\n", ViewerForm::commaInLabel,
     kNParse | kZeal | kEqTool | kShowEq,
     "label has a comma: cut at \"North\" by nParse, Zeal, EQTool; refused by ShowEQ", false,
     "P 1,2,3,0,0,0,2,North_gate\n"},
    {"EmptyLabel", "P 1,2,3,0,0,0,2,\n", ViewerForm::emptyLabel, kEqTool,
     "empty label: row dropped by EQTool", false, "P 1,2,3,0,0,0,2,a\n"},
    {"TrailingCommaOfALine", "L 1,2,3,4,5,6,7,8,9, \n", ViewerForm::trailingComma, kShowEq,
     "trailing comma: row refused by ShowEQ", true, "L 1,2,3,4,5,6,7,8,9\n"},
    {"TrailingCommaOfALabel", "P 1,2,3,0,0,0,2,Bank,\n", ViewerForm::trailingComma, kShowEq, "", true,
     "P 1,2,3,0,0,0,2,Bank\n"},
    {"LabelInUtf8", "P 1,2,3,0,0,0,2,Caf\xC3\xA9\n", ViewerForm::nonAsciiLabel, kNParse | kZeal,
     "written as UTF-8: garbled by nParse, Zeal", false, "P 1,2,3,0,0,0,2,Cafe\n"},
    {"LabelInLatin1", "P 1,2,3,0,0,0,2,Caf\xE9_au_lait\n", ViewerForm::nonAsciiLabel, kEqTool | kShowEq,
     "not written as UTF-8: shown as replacement characters by EQTool, ShowEQ", false,
     "P 1,2,3,0,0,0,2,Cafe_au_lait\n"},
    {"LabelLongerThan20", "P 1,2,3,0,0,0,2,Kandin_Firepot(Wiz1.0)\n", ViewerForm::longLabel, kZeal,
     "label longer than 20 characters: Zeal shows \"Kandin_Firepot(Wiz1.\"", false,
     "P 1,2,3,0,0,0,2,Kandin_Firepot(Wiz1.\n"},
    {"QuoteInALabel", "P 1,2,3,0,0,0,2,say_\"hi\"\n", ViewerForm::quoteInLabel, kZeal,
     "label has '\"': removed by Zeal", false, "P 1,2,3,0,0,0,2,say_hi\n"},
    {"BackslashInALabel", "P 1,2,3,0,0,0,2,a\\b\n", ViewerForm::backslashInLabel, kZeal,
     "label has '\\': read as an escape by Zeal's build", false, "P 1,2,3,0,0,0,2,a/b\n"},
};

// Has no state of its own; it carries the table row to both TEST_P bodies, which fetch it with
// GetParam().
class ViewerForms : public ::testing::TestWithParam<FormCase> {};

TEST_P(ViewerForms, AreFoundNamingTheViewersAndTheCleanTwinIsNot) {
  const FormCase& c = GetParam();
  const std::vector<ViewerFinding> found = checkRowsForViewers(c.text, c.marked);
  // Must be an ASSERT, because found[0] is read below. The index 1 % size shows the second finding
  // when there are several, which is the unexpected one, and falls back to 0 when there is just
  // one; the empty() test comes first so that the remainder is never taken by zero.
  ASSERT_EQ(found.size(), 1u) << (found.empty() ? "none" : found[1 % found.size()].message);
  EXPECT_EQ(found[0].row, 1);
  EXPECT_EQ(found[0].form, c.form);
  EXPECT_EQ(found[0].viewers, c.viewers) << found[0].message;
  EXPECT_EQ(found[0].fixable, c.fixable);
  EXPECT_NE(found[0].message.find(c.inMessage), std::string::npos) << found[0].message;

  // The mark flag is false even for the byte-order mark case. That twin has the same text as the
  // case, so the flag alone must account for the finding.
  const std::vector<ViewerFinding> twin = checkRowsForViewers(c.clean, false);
  // The streamed part is evaluated only when the expectation fails, that is when there is a
  // finding, so front() is not called on an empty vector.
  EXPECT_TRUE(twin.empty()) << twin.front().message;
}

// The generator turns each case's name into the test's suffix, as in
// Table/ViewerForms.<test>/LowerCaseLine, so one case can be run with a filter.
INSTANTIATE_TEST_SUITE_P(Table, ViewerForms, ::testing::ValuesIn(kForms),
                         [](const auto& info) { return std::string(info.param.name); });

// What can be rewritten without changing the map becomes the clean twin; what cannot stays
// as it was and is reported again.
TEST_P(ViewerForms, AreRewrittenAsTheCleanTwinWhereTheMapStaysTheSame) {
  const FormCase& c = GetParam();
  // The rewriter gets the text without any word of a mark, so the byte-order mark case reaches it
  // as a row that is already clean.
  const ViewerText written = normalizeForViewers(c.text);
  if (c.fixable) {
    EXPECT_EQ(written.text, c.clean);
    EXPECT_TRUE(written.kept.empty()) << written.kept.front().message;
    // Zero applies to the byte-order mark case, whose text equals its twin; the other fixable
    // cases rewrite their single row.
    EXPECT_EQ(written.rowsRewritten, c.text == c.clean ? 0 : 1);
    return;
  }
  EXPECT_EQ(written.text, c.text);
  EXPECT_EQ(written.rowsRewritten, 0);
  ASSERT_EQ(written.kept.size(), 1u);
  EXPECT_EQ(written.kept[0].form, c.form);
  // A finding kept by the rewriter must read word for word like the one the check gives for the
  // same text.
  EXPECT_EQ(written.kept[0].message, checkRowsForViewers(c.text, false)[0].message);
}

TEST(ViewerNormalize, KeepsEveryRowEndCommentAndNumberAsItWas) {
  // Mixes three row ends on purpose: CR LF, a lone CR after an empty row, and LF, with no end at
  // all after the last row. A rewriter that split the text and joined it with one fixed line end
  // would fail here.
  const std::string text =
      "# zone\r\n"
      "l 1.50000, -2.0 ,3e1,  4,5,6,  240.0, 0, 0  \r\n"
      "\r"
      "P 1,2,3,0,0,0,3,  Bank  \n"
      "L 1,2,3,4,5,6,7,8,9";
  // In the second row the letter, the colour 240.0 and the spaces at the end change, while the
  // coordinates 1.50000, -2.0 and 3e1 keep their spelling and the spaces between fields stay. The
  // label row loses the spaces after Bank but keeps those before it.
  const std::string expected =
      "# zone\r\n"
      "L 1.50000, -2.0 ,3e1,  4,5,6,  240, 0, 0\r\n"
      "\r"
      "P 1,2,3,0,0,0,3,  Bank\n"
      "L 1,2,3,4,5,6,7,8,9";
  const ViewerText written = normalizeForViewers(text);
  EXPECT_EQ(written.text, expected);
  // The two are the line with the small letter and the label row, for which losing its trailing
  // spaces is enough to count.
  EXPECT_EQ(written.rowsRewritten, 2);
  EXPECT_TRUE(written.kept.empty());
  EXPECT_EQ(normalizeForViewers(expected).text, expected) << "a second pass changes nothing";
}

// A row nothing can read stays as it was, or the letter put right would make the editor
// stop at a row it used to skip; one that only shows a text otherwise is put right around it.
TEST(ViewerNormalize, RewritesARowWithAFormThatStaysOnlyWhereItStillReads) {
  // Row 1 has a coordinate that is no number, so even its small letter is left. Row 2 reads
  // despite the comma inside its label, so its letter, size and trailing comma are put right
  // around that comma. Row 3 has a colour above 255, which is not brought into range.
  const std::string text = "l 1,2,z,4,5,6,7,8,9\np 1,2,3,0,0,0,2.0,East, docks,\nL 1,2,3,4,5,6,300.2,8,9\n";
  const ViewerText written = normalizeForViewers(text);
  EXPECT_EQ(written.text, "l 1,2,z,4,5,6,7,8,9\nP 1,2,3,0,0,0,2,East, docks\nL 1,2,3,4,5,6,300.2,8,9\n");
  std::vector<std::pair<long, ViewerForm>> kept;
  for (const ViewerFinding& f : written.kept) kept.emplace_back(f.row, f.form);
  // Row 1 reports its small letter too because nothing in it was rewritten; row 2 reports just the
  // comma that stays, as its other forms are gone.
  const std::vector<std::pair<long, ViewerForm>> expected = {{1, ViewerForm::lowerCaseLetter},
                                                             {1, ViewerForm::badField},
                                                             {2, ViewerForm::commaInLabel},
                                                             {3, ViewerForm::colourNotWhole}};
  EXPECT_EQ(kept, expected);

  // What the editor reads of the rows it read before is the same.
  MapDocument before, after;
  (void)readMapRowsFromBuffer(before, "P 1,2,3,0,0,0,2.0,East, docks,\n", 0, "f");
  // The letter is a capital in both texts, so the two differ just in the size's fraction and the
  // trailing comma.
  ASSERT_TRUE(readMapRowsFromBuffer(after, "P 1,2,3,0,0,0,2,East, docks\n", 0, "f").ok());
  EXPECT_EQ(after.label(0).text, before.label(0).text);
  EXPECT_EQ(after.label(0).size, before.label(0).size);
}

TEST(ViewerChecks, RowsThatNoViewerTakesForRecordsAreLeftAlone) {
  // Starting with L or P does not make a row a record: "L-shaped hall" must not be taken for a
  // letter with its space missing, although "P-1,2,3" in the table is. The last two rows are real
  // records with doubled spaces and long decimals, which are no finding either.
  const char* text =
      "# trakanon\n\nLake shore, 1,2\nL-shaped hall\nPath\nP\nl\n   \n"
      "L 1967.0000, 1287.0000, 0.0000,  1965.0000, 1293.0000, 0.0000,  240, 0, 0\n"
      "P -2379.0000, -125.0000, -3.9290,  0, 0, 240,  2,  Felen_(M)\n";
  const std::vector<ViewerFinding> found = checkRowsForViewers(text, false);
  EXPECT_TRUE(found.empty()) << found.front().row << ": " << found.front().message;
}

TEST(ViewerChecks, EveryFormOfARowIsFoundAndRowsAreCountedAsTheReaderCountsThem) {
  // CR LF counts as one row end and a lone CR as one too. So the empty start is row 1, the row
  // beginning "l1" is row 2, the clean row is 3 and the one beginning with a space is 4.
  const std::string text =
      "\r\nl1,2,3,4,5,6,7,8,9\rL 1,2,3,4,5,6,7,8,9\r\n p\t1,2,3,0,0,0,2.5,East, docks,\n";
  const std::vector<ViewerFinding> found = checkRowsForViewers(text, false);
  std::vector<std::pair<long, ViewerForm>> got;
  for (const ViewerFinding& f : found) got.emplace_back(f.row, f.form);
  // The order is compared as well: within a row the forms of the letter come first, then the
  // trailing comma, the size and the label. Row 4 gives both comma findings, one for the comma at
  // its end and one for the comma after East.
  const std::vector<std::pair<long, ViewerForm>> expected = {
      {2, ViewerForm::lowerCaseLetter},   {2, ViewerForm::noSpaceAfterLetter},
      {4, ViewerForm::spaceBeforeLetter}, {4, ViewerForm::lowerCaseLetter},
      {4, ViewerForm::tabAfterLetter},    {4, ViewerForm::trailingComma},
      {4, ViewerForm::sizeNotWhole},      {4, ViewerForm::commaInLabel}};
  EXPECT_EQ(got, expected);
}

TEST(ViewerChecks, OnlyTheLayerFilesSomeViewerDoesNotReadAreFindings) {
  EXPECT_TRUE(checkLayerFileForViewers(0, 10).empty());
  EXPECT_TRUE(checkLayerFileForViewers(1, 10).empty());
  EXPECT_TRUE(checkLayerFileForViewers(2, 0).empty()) << "an empty file hides nothing";
  for (MapLayer layer : {2, 3}) {
    const std::vector<ViewerFinding> found = checkLayerFileForViewers(layer, 1);
    ASSERT_EQ(found.size(), 1u);
    // Rows are numbered from 1, so 0 marks a finding about the file as a whole.
    EXPECT_EQ(found[0].row, 0);
    EXPECT_EQ(found[0].form, ViewerForm::unreadLayerFile);
    EXPECT_EQ(found[0].viewers, kZeal);
    EXPECT_NE(found[0].message.find("layer file _" + std::to_string(layer) + ": not read by Zeal"),
              std::string::npos);
  }
}

// Lint asks for them only with the option, and then goes on past a malformed row.
TEST(ViewerChecks, LintReportsThemWhenAskedPastAMalformedRowToo) {
  // The hex escape of the mark's last byte ends at the L because L is no hex digit; a text
  // starting with a digit or a letter from A to F would be swallowed by it.
  const std::string text = "\xEF\xBB\xBFL 1,2,3,4,5,6,7,8,9\nL 1,2\nl 1,2,3,4,5,6,7,8,9\n";
  const LintReport plain = lintMapText(text);
  ASSERT_EQ(plain.findings.size(), 1u);
  EXPECT_EQ(plain.findings[0].kind, LintKind::malformedRow);
  EXPECT_EQ(plain.lineCount, 1) << "the mark is no part of the first row";

  // The first member turns the viewer checks on and the second is the layer; layer 0 adds no
  // finding about the file itself.
  const LintReport viewers = lintMapText(text, {true, 0});
  std::vector<std::pair<long, LintKind>> got;
  for (const LintFinding& f : viewers.findings) got.emplace_back(f.row, f.kind);
  // Row 2 appears twice, first as malformed and then for the viewers, and row 3 shows that reading
  // went on after it. The indices 0 and 2 used below rely on this order.
  const std::vector<std::pair<long, LintKind>> expected = {
      {1, LintKind::viewers}, {2, LintKind::malformedRow}, {2, LintKind::viewers}, {3, LintKind::viewers}};
  EXPECT_EQ(got, expected);
  // This is the number of the malformed row, not how many there are.
  EXPECT_EQ(viewers.malformedRow, 2);
  EXPECT_EQ(viewers.findings[0].viewers, kNParse | kZeal);
  EXPECT_EQ(viewers.findings[2].viewers, kNParse);

  // The row itself is clean, so the single finding comes from layer 3 alone.
  const LintReport layerFile = lintMapText("P 1,2,3,0,0,0,2,Bank\n", {true, 3});
  ASSERT_EQ(layerFile.findings.size(), 1u);
  EXPECT_EQ(layerFile.findings[0].row, 0);
  EXPECT_EQ(layerFile.findings[0].viewers, kZeal);
}

// What the window writes for a new or changed record is already read alike by every
// viewer: only what the record itself holds (a far point, a long label) is a finding.
TEST(ViewerChecks, TheRowsASaveWritesAreInTheFormEveryViewerReads) {
  MapDocument doc;
  // The values are ones a careless number format would spoil: 1e-5 and -0.0001 are tiny, 1000.5
  // has a fraction, the label has spaces around it and the size -3 is negative but whole.
  ASSERT_TRUE(doc.addLineFromText("1000.5, -220, 3.25, 1010, -230, 1e-5, 240, 0, 0").ok());
  ASSERT_TRUE(doc.addLineFromText("-0.0001,0.5,7,8,9,10,0,255,1").ok());
  ASSERT_TRUE(doc.addLabelFromText(" 12, -340.5, 8, 0, 0, 255, 2,  North gate ").ok());
  ASSERT_TRUE(doc.addLabelFromText("1,2,3,0,0,0,-3,x").ok());
  EXPECT_TRUE(checkRowsForViewers(layerFileText(doc, 0), false).empty()) << layerFileText(doc, 0);

  // Changed and new records in a file read from rows of other forms.
  MapDocument read;
  const std::string file = "l 1,2,3,4,5,6,7,8,9\nL  5, 6, 7, 8, 9, 10, 1, 2, 3\nP 1,2,3,0,0,0,2,a\n";
  ASSERT_TRUE(readMapRowsFromBuffer(read, file, 0, "f").ok());
  // A copy of the record: the change reaches the document through replaceLine below.
  MapLine moved = read.line(0);
  moved.end.x = 40;
  ASSERT_TRUE(read.replaceLine(0, moved));
  ASSERT_TRUE(read.setLabelColour(0, {9, 9, 9}));
  ASSERT_TRUE(read.addLabelFromText("1,2,3,0,0,0,1, new label").ok());
  const std::string saved = layerFileText(read, 0, RowForm::asRead);
  const std::vector<ViewerFinding> found = checkRowsForViewers(saved, false);
  ASSERT_EQ(found.size(), 1u) << saved;
  EXPECT_EQ(found[0].form, ViewerForm::lowerCaseLetter) << "the row not changed stays as it was";
}

}  // namespace
}  // namespace cartovane
