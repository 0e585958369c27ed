/*
 * Checks the name and format an exported picture gets, and that the frame is drawn in full before
 * it is written. Each export test queues the save dialog's answer first, since exportPicture asks
 * for it while it runs, and then reads what the fake surface recorded. Every recorded write
 * carries the number of surface calls made before it, so comparing that number with the total
 * shows whether anything was drawn after the write.
 */
#include <gtest/gtest.h>

#include <string>

#include "editor/editor.h"
#include "editor/export_picture.h"
#include "support/fakes.h"
#include "tool_overlays.h"

namespace cartovane {
namespace {

using testing::EditorFixture;
using testing::SurfaceCall;

TEST(PictureNames, SuffixAndFormat) {
  struct Case {
    const char* chosen;
    const char* written;
    PictureFormat format;
  };
  // The suffix is compared without regard to case and kept as typed. One that names neither
  // format, such as .bmp, also stays and gives Png.
  const Case cases[] = {
      {"/maps/zone", "/maps/zone.png", PictureFormat::Png},
      {"/maps/zone.png", "/maps/zone.png", PictureFormat::Png},
      {"/maps/zone.jpg", "/maps/zone.jpg", PictureFormat::Jpeg},
      {"/maps/zone.JPEG", "/maps/zone.JPEG", PictureFormat::Jpeg},
      {"/maps/zone.Jpg", "/maps/zone.Jpg", PictureFormat::Jpeg},
      {"/maps/zone.bmp", "/maps/zone.bmp", PictureFormat::Png},
      {"/maps/zone.jpg.png", "/maps/zone.jpg.png", PictureFormat::Png},
      // A dot in the folder name is not the file's extension; a leading dot hides a file.
      {"/maps.v2/zone", "/maps.v2/zone.png", PictureFormat::Png},
      {"/maps/.zone", "/maps/.zone.png", PictureFormat::Png},
      {"/maps/jpg", "/maps/jpg.png", PictureFormat::Png},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chosen);
    // The format is read from the completed path, not from the answer: "/maps/zone" first becomes
    // "/maps/zone.png" and only then gives Png.
    const std::string path = picturePathFor(c.chosen);
    EXPECT_EQ(path, c.written);
    EXPECT_EQ(pictureFormatOf(path), c.format);
  }
}

class ExportTest : public ::testing::Test {
 protected:
  EditorFixture f;
  void SetUp() override {
    // One line in the map, so a frame of the map alone holds exactly one Line call.
    ASSERT_TRUE(f.ed.doc.addLineFromText("0,0,0,100,100,0,0,0,0"));
  }
};

TEST_F(ExportTest, AFreshFrameIsDrawnThenWritten) {
  f.dialogs.saveAnswers.push_back("/somewhere/zone");
  exportPicture(f.ed);

  ASSERT_EQ(f.dialogs.saveRequests.size(), 1u);
  EXPECT_EQ(f.dialogs.saveRequests[0].filterList,
            "PNG Images (*.png)|*.png|JPEG Images (*.jpg)|*.jpg");
  ASSERT_EQ(f.surface.pictureWrites.size(), 1u);
  const auto& write = f.surface.pictureWrites[0];
  EXPECT_EQ(write.path, "/somewhere/zone.png");
  EXPECT_EQ(write.format, PictureFormat::Png);
  // The whole frame, down to its show, was drawn before the write.
  ASSERT_EQ(write.callsBefore, f.surface.calls.size());
  ASSERT_FALSE(f.surface.calls.empty());
  EXPECT_EQ(f.surface.calls.front().kind, SurfaceCall::Clear);
  EXPECT_EQ(f.surface.calls.back().kind, SurfaceCall::Show);
  EXPECT_EQ(f.surface.ofKind(SurfaceCall::Line).size(), 1u);
  EXPECT_TRUE(f.dialogs.messages.empty());
}

// The band and the crosshair's text are the user's working marks, not part of the map:
// the picture is a fresh frame without them, and the window's next frame puts them back.
TEST_F(ExportTest, AToolsOverlayIsLeftOutOfThePictureAndComesBackAfter) {
  for (const testing::ToolOverlayCase& c : testing::kToolOverlayCases) {
    SCOPED_TRACE(c.name);
    EditorFixture g;
    ASSERT_TRUE(g.ed.doc.addLineFromText("0,0,0,100,100,0,0,0,0"));
    c.show(g.ed);
    // Drops whatever showing the tool drew, so the first recorded call is the Clear of the
    // export's own frame.
    g.surface.reset();
    g.dialogs.saveAnswers.push_back("/somewhere/zone.jpg");

    exportPicture(g.ed);

    ASSERT_EQ(g.surface.pictureWrites.size(), 1u);
    EXPECT_EQ(g.surface.pictureWrites[0].format, PictureFormat::Jpeg);
    ASSERT_EQ(g.surface.pictureWrites[0].callsBefore, g.surface.calls.size());
    ASSERT_FALSE(g.surface.calls.empty());
    EXPECT_EQ(g.surface.calls.front().kind, SurfaceCall::Clear);
    EXPECT_EQ(g.surface.calls.back().kind, SurfaceCall::Show);
    EXPECT_EQ(g.surface.ofKind(SurfaceCall::Line).size(), 1u) << "the map's one line and nothing more";
    EXPECT_TRUE(g.surface.ofKind(SurfaceCall::Text).empty());
    for (const SurfaceCall& call : g.surface.calls) EXPECT_FALSE(testing::isToolOverlay(call, c, g.ed));

    g.surface.reset();
    // The tool is not shown again here, so the overlay can only come from state that the export
    // left in place.
    drawFrame(g.ed, g.ed, g.ed, g.ed, g.ed.controls);
    const auto& calls = g.surface.calls;
    // Guards the index below: with fewer than two calls the unsigned size() - 2 would wrap around.
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls.back().kind, SurfaceCall::Show);
    EXPECT_TRUE(testing::isToolOverlay(calls[calls.size() - 2], c, g.ed));
  }
}

TEST_F(ExportTest, CancelWritesNothing) {
  // A cancelled dialog may answer with no value or with an empty name, and both must end the
  // export before anything is drawn.
  f.dialogs.saveAnswers.push_back(std::nullopt);
  exportPicture(f.ed);
  f.dialogs.saveAnswers.push_back("");
  exportPicture(f.ed);
  EXPECT_TRUE(f.surface.pictureWrites.empty());
  EXPECT_TRUE(f.surface.calls.empty());
  EXPECT_TRUE(f.dialogs.messages.empty());
}

TEST_F(ExportTest, AFailureIsReportedAndChangesNothing) {
  // The surface's own failure text must reach the user unchanged, as the single message.
  f.surface.writeAnswer = Status::failure("Cannot export the picture to \"/ro/zone.png\": denied");
  f.dialogs.saveAnswers.push_back("/ro/zone.png");
  const int lines = f.ed.doc.lineCount();
  exportPicture(f.ed);
  ASSERT_EQ(f.dialogs.messages.size(), 1u);
  EXPECT_EQ(f.dialogs.messages[0], "Cannot export the picture to \"/ro/zone.png\": denied");
  EXPECT_EQ(f.ed.doc.lineCount(), lines);
}

}  // namespace
}  // namespace cartovane
