/*
 * Checks two Qt-backed helpers: one turns a pipe-separated filter string into Qt name filters, the
 * other keeps string settings in an ini file. The filter test runs a table of inputs against
 * expected lists. The settings tests share a path from their fixture and write the file through
 * one store, or by hand, before reading it through another.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QString>

#include "app/qt_dialogs.h"
#include "app/qt_settings.h"
#include "support/fakes.h"

namespace cartovane {
namespace {

struct FilterCase {
  const char* list;
  QStringList filters;
};

TEST(QtNameFilters, PairsBecomeQtFiltersInOrder) {
  const FilterCase cases[] = {
      {"Text files (*.txt)|*.txt|All Files(*.*)|*.*",
       {"Text files (*.txt *.TXT)", "All Files (*)"}},
      {"JPEG Images (*.jpg)|*.jpg|GIF Images (*.gif)|*.gif|Bitmap Images (*.bmp)|*.bmp|All Files(*.*)|*.*",
       {"JPEG Images (*.jpg *.JPG)", "GIF Images (*.gif *.GIF)", "Bitmap Images (*.bmp *.BMP)",
        "All Files (*)"}},
      // Several patterns in one pair, a description without patterns of its own.
      {"Pictures|*.jpg;*.png", {"Pictures (*.jpg *.JPG *.png *.PNG)"}},
      // A description left empty takes its patterns; a pair without patterns is dropped.
      {"|*.txt|Nothing|", {"*.txt *.TXT (*.txt *.TXT)"}},
      // A dangling description without a pattern.
      {"Text files (*.txt)|*.txt|Orphan", {"Text files (*.txt *.TXT)"}},
      {"", {}},
  };
  for (const FilterCase& c : cases) EXPECT_EQ(qtNameFilters(c.list), c.filters) << c.list;
}

class QtSettingsTest : public ::testing::Test {
 protected:
  QString ini = QString::fromStdString(testing::makeTempDir() + "/Cartovane.ini");
};

TEST_F(QtSettingsTest, ValuesLastIntoTheNextRun) {
  {
    // The inner block destroys this store before the next one opens, so the values read below must
    // have passed through the ini file.
    QtSettingsStore store(ini);
    EXPECT_EQ(store.get("settings", "previousMapFolder", "."), ".");
    store.set("settings", "previousMapFolder", "/home/me/maps with space/");
    store.set("settings", "previousImageFolder", "/home/me/p\xc3\xa4ms/");  // UTF-8 path
    store.set("colorPresets", "5", "255,128,0");
    // An empty value still counts as stored: the later read expects "" and not the default
    // "0,0,0", which only the unset key 6 gets.
    store.set("colorPresets", "0", "");
  }
  QtSettingsStore next(ini);
  EXPECT_EQ(next.get("settings", "previousMapFolder", "."), "/home/me/maps with space/");
  EXPECT_EQ(next.get("settings", "previousImageFolder", "."), "/home/me/p\xc3\xa4ms/");
  EXPECT_EQ(next.get("colorPresets", "5", "0,0,0"), "255,128,0");
  EXPECT_EQ(next.get("colorPresets", "0", "0,0,0"), "");
  EXPECT_EQ(next.get("colorPresets", "6", "0,0,0"), "0,0,0");
  // Sections keep keys apart.
  EXPECT_EQ(next.get("settings", "5", "none"), "none");
}

TEST_F(QtSettingsTest, AHandWrittenListReadsAsItsText) {
  QFile file(ini);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // QSettings parses an unquoted comma as a list separator, so 5=10,20 loads as two strings, yet
  // get must return the text "10,20".
  file.write("[colorPresets]\n5=10,20\n");
  // Closing flushes the buffered write, so the store finds the text on disk.
  file.close();
  QtSettingsStore store(ini);
  EXPECT_EQ(store.get("colorPresets", "5", "0,0,0"), "10,20");
}

}  // namespace
}  // namespace cartovane
