// A settings file with garbage in every key, read through the real QSettings store.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QString>
#include <optional>
#include <string>

#include "app/qt_settings.h"
#include "editor/open_map.h"
#include "editor/shell.h"
#include "interaction/palette.h"
#include "scratch.h"
#include "support/fakes.h"

namespace cartovane {
namespace {

using robustness::ScratchFolder;

constexpr Rgb kB = kBlack;

struct PresetEntry {
  const char* what;
  std::string iniValue;  // as it stands in the file after "N="
  Rgb preset;
  std::optional<Rgb> swatch;  // nullopt where a fraction makes the swatch a matter of taste
};

// One entry per key 0 to 23; a bad part leaves its channel black, a swatch that cannot be
// painted from three parts stays black.
const PresetEntry kEntries[] = {
    {"two parts", "10,20", {10, 20, 0}, kB},
    {"a word", "abc", kB, kB},
    {"a channel above 255", "300,1,2", {0, 1, 2}, Rgb{255, 1, 2}},
    {"a negative channel", "-1,5,6", {0, 5, 6}, kB},
    {"a number too large for a float", "1e999,2,3", {0, 2, 3}, kB},
    {"not-a-number and infinities", "nan,inf,-inf", kB, kB},
    {"nothing", "", kB, kB},
    {"only commas", ",,,", kB, kB},
    {"spaces around parts", "\" 1 , 2 , 3 \"", {1, 2, 3}, Rgb{1, 2, 3}},
    {"five parts", "1,2,3,4,5", {1, 2, 3}, Rgb{1, 2, 3}},
    {"hexadecimal", "0x10,0x20,0x30", kB, kB},
    {"bytes that are not UTF-8", "\xff\xfe\x80\xc3(garbage", kB, kB},
    {"a serialized byte array", "@ByteArray(garbage\\0\\xff)", kB, kB},
    {"a serialized variant of nonsense", "@Variant(\\0\\0\\0\\x7f\\0\\0\\0\\x5QFoo\\xff\\xff)", kB, kB},
    {"a serialized rectangle", "@Rect(1 2 3 4)", kB, kB},
    {"an invalid variant", "@Invalid()", kB, kB},
    {"a number far above 255", "1000000000000000000000000000000,1,1", {0, 1, 1}, Rgb{255, 1, 1}},
    {"a hundred thousand digits alone", std::string(100000, '9'), kB, kB},
    {"halves", "12.5,13.5,254.5", {12, 14, 254}, std::nullopt},
    {"white", "255,255,255", {255, 255, 255}, Rgb{255, 255, 255}},
    {"semicolons, which start a comment", "1;2;3", {1, 0, 0}, kB},
    {"escapes", "\\x31,\\x32,\\x33", {1, 2, 3}, Rgb{1, 2, 3}},
    // Last, as a quote left open runs on to the end of the file.
    {"an unterminated quote", "\"abc", kB, kB},
    // key 23 is left out: a missing entry reads as black
};

std::string garbageIni() {
  std::string ini = "junk without an equals sign\n";
  ini += std::string("\0\x01\x02binary\x7f\xff\n", 12);
  ini += "[colorPre\n" + std::string(10000, '=') + "\n";
  ini += "[settings]\npreviousMapFolder=@Variant(\\0\\0\\0\\x42garbage)\npreviousImageFolder=\"\xff\xfe\"\n";
  ini += "[colorPresets]\n";
  const std::size_t last = std::size(kEntries) - 1;
  for (std::size_t i = 0; i < last; ++i) ini += std::to_string(i) + "=" + kEntries[i].iniValue + "\n";
  ini += "23\n24=1,2,3\n-1=1,2,3\n";
  ini += std::to_string(last) + "=" + kEntries[last].iniValue + "\n";
  return ini;
}

// The fixture's start-up, with the given store in place of the in-memory one.
void startWith(testing::EditorFixture& f, SettingsStore& store) {
  f.ed.settings = &store;
  startUp(f.ed, f.ed, f.ed, f.ed, f.ed.controls);
  beginRunning(f.ed);
}

TEST(HostileSettings, GarbageInEveryKeyKeepsDefaultsWhereEntriesAreBad) {
  static_assert(std::size(kEntries) == kPresetCount - 1);
  ScratchFolder folder;
  const std::string ini = folder.file("garbage.ini");
  testing::writeFileBytes(ini, garbageIni());
  QtSettingsStore store(QString::fromStdString(ini));
  testing::EditorFixture f(false);
  startWith(f, store);

  for (std::size_t i = 0; i < std::size(kEntries); ++i) {
    SCOPED_TRACE(std::to_string(i) + ": " + kEntries[i].what);
    EXPECT_EQ(f.ed.palette.presetColors[i], kEntries[i].preset);
    if (kEntries[i].swatch) {
      EXPECT_EQ(shownControls(f.ed).presetSwatch[i], *kEntries[i].swatch);
    }
  }
  EXPECT_EQ(f.ed.palette.presetColors[23], kBlack);
  EXPECT_EQ(shownControls(f.ed).presetSwatch[23], kBlack);
  // Loading the presets touches neither the sliders nor the active colour.
  EXPECT_EQ(f.ed.palette.activeColor, kBlack);

  // The folder settings are garbage too; the open dialog gets whatever text they hold.
  f.dialogs.openAnswers.push_back(std::nullopt);
  chooseAndLoadLayer(f.ed, 1);
  EXPECT_EQ(f.dialogs.openRequests.size(), 1u);
}

// Files that are not settings at all hold no presets: the palette of a first run.
TEST(HostileSettings, UnreadableSettingsFileGivesDefaults) {
  const testing::EditorFixture firstRun;
  ScratchFolder folder;
  std::string noise;
  for (std::uint32_t x = 88172645u, i = 0; i < 65536; ++i) {
    x ^= x << 13, x ^= x >> 17, x ^= x << 5;
    noise += static_cast<char>(x);
  }
  testing::writeFileBytes(folder.file("noise.ini"), noise);
  testing::writeFileBytes(folder.file("empty.ini"), "");
  ASSERT_EQ(::mkdir(folder.file("folder.ini").c_str(), 0755), 0);

  for (const char* name : {"noise.ini", "empty.ini", "folder.ini", "missing.ini"}) {
    SCOPED_TRACE(name);
    QtSettingsStore store(QString::fromStdString(folder.file(name)));
    testing::EditorFixture f(false);
  startWith(f, store);
    for (int i = 0; i < kPresetCount; ++i) {
      EXPECT_EQ(f.ed.palette.presetColors[i], firstRun.ed.palette.presetColors[i]) << i;
      EXPECT_EQ(shownControls(f.ed).presetSwatch[i], shownControls(firstRun.ed).presetSwatch[i]) << i;
    }
  }
}

}  // namespace
}  // namespace cartovane
