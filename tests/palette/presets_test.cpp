/*
 * Follows a preset colour between the stored settings, the palette and the map records. A left
 * press copies a preset to the sliders, the active colour and the selection; a right or middle
 * press puts the slider colour into the preset and writes the whole palette to the settings, from
 * where start-up loads it. presetColors and presetSwatch are separate arrays, and a malformed
 * entry can change one without the other, so the loading tests check both. A fixture built with
 * false has not started up yet, which leaves room to fill the settings before startUp reads them.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <set>
#include <string>
#include <tuple>

#include "editor/shell.h"
#include "editor/palette_commands.h"
#include "interaction/palette.h"
#include "support/fakes.h"

namespace cartovane {
namespace {

using testing::EditorFixture;
using testing::PartsFixture;

// Records placed as a file would hold them, without a step of the history.
void place(Editor& ed, std::initializer_list<MapLine> lines, std::initializer_list<MapLabel> labels) {
  UnobservedChanges fixture(ed.doc);
  for (const MapLine& l : lines) ed.doc.addLine(l);
  for (const MapLabel& p : labels) ed.doc.addLabel(p);
}

// Also makes the colour active and works on the document, so tests call it before they place and
// select records that must keep their own colour.
void setSliders(Editor& ed, Rgb c) {
  ed.palette.sliderColor = c;
  applySliderColour(ed.palette, ed.doc, ed.history);
}

TEST(Swatch, LeftClickPicksThePresetAndRecoloursTheSelection) {
  EditorFixture f;
  MapLine a, b, untouched;
  untouched.setColour({1, 1, 1});
  // The unselected line sits between the two selected ones, so recolouring a whole range of
  // indexes instead of the selected records would show up at index 1.
  place(f.ed, {a, untouched, b}, {});
  MapLabel label;
  place(f.ed, {}, {label});
  f.ed.doc.setLineSelected(0, true);
  f.ed.doc.setLineSelected(2, true);
  f.ed.doc.setLabelSelected(0, true);
  // Written to the palette only, not to the settings, so the stored values can be compared before
  // and after the press.
  f.ed.palette.presetColors[13] = {40, 50, 60};
  const auto storedBefore = f.settings.values;
  const int focusBefore = f.ed.controls.mapFocusRequests;

  pressPreset(f.ed, 13, MouseButton::left);

  EXPECT_EQ(f.ed.palette.sliderColor, (Rgb{40, 50, 60}));
  EXPECT_EQ(f.ed.palette.activeColor, (Rgb{40, 50, 60}));
  EXPECT_EQ(shownControls(f.ed).activeColourSwatch, (Rgb{40, 50, 60}));
  EXPECT_EQ(shownControls(f.ed).sliderCaption, (std::array<std::string, 3>{"40", "50", "60"}));
  EXPECT_EQ(f.ed.doc.lines()[0].colour(), (Rgb{40, 50, 60}));
  EXPECT_EQ(f.ed.doc.lines()[1].colour(), (Rgb{1, 1, 1}));
  EXPECT_EQ(f.ed.doc.lines()[2].colour(), (Rgb{40, 50, 60}));
  EXPECT_EQ(f.ed.doc.labels()[0].colour(), (Rgb{40, 50, 60}));
  EXPECT_TRUE(f.ed.doc.lineSelected(0) && f.ed.doc.lineSelected(2));
  EXPECT_FALSE(f.ed.doc.lineSelected(1));
  EXPECT_EQ(f.settings.values, storedBefore) << "picking a swatch stores nothing";
  // Exactly one request: the press hands the focus back to the map once.
  EXPECT_EQ(f.ed.controls.mapFocusRequests, focusBefore + 1);
}

TEST(Swatch, OtherButtonsStoreTheSlidersInTheSwatch) {
  for (MouseButton button : {MouseButton::right, MouseButton::middle}) {
    EditorFixture f;
    setSliders(f.ed, {255, 128, 0});
    MapLine selected;
    selected.setColour({9, 9, 9});
    place(f.ed, {selected}, {});
    f.ed.doc.setLineSelected(0, true);
    // Sliders, active colour and selected line now hold three different colours, so the checks
    // below can tell which one was copied where.
    f.ed.palette.activeColor = {3, 3, 3};  // a store must not apply the colour
    const int focusBefore = f.ed.controls.mapFocusRequests;
    // A copy from before the press, used to work out the text expected for the 23 entries that
    // were not pressed.
    const auto loaded = f.ed.palette.presetColors;

    pressPreset(f.ed, 5, button);

    EXPECT_EQ(f.ed.palette.presetColors[5], (Rgb{255, 128, 0}));
    EXPECT_EQ(shownControls(f.ed).presetSwatch[5], (Rgb{255, 128, 0}));
    EXPECT_EQ(f.ed.palette.activeColor, (Rgb{3, 3, 3}));
    EXPECT_EQ(f.ed.doc.lines()[0].colour(), (Rgb{9, 9, 9}));
    EXPECT_EQ(f.ed.controls.mapFocusRequests, focusBefore + 1);
    // All 24 entries are written every time, the others as they were loaded.
    for (int i = 0; i < kPresetCount; ++i) {
      const std::string want = i == 5 ? "255,128,0" : presetText(loaded[i]);
      // The fallback "missing" can never equal a colour text, so a key that was not written fails
      // here.
      EXPECT_EQ(f.settings.get("colorPresets", std::to_string(i), "missing"), want)
          << "key " << i << ", button " << static_cast<int>(button);
    }
  }
}

TEST(Swatch, AStoredPresetComesBackAfterARestart) {
  std::map<std::pair<std::string, std::string>, std::string> stored;
  {
    EditorFixture first;
    setSliders(first.ed, {255, 128, 0});
    pressPreset(first.ed, 5, MouseButton::right);
    setSliders(first.ed, {1, 2, 3});
    pressPreset(first.ed, 23, MouseButton::right);
    // Only the settings outlive the first editor; what the second one shows must come from them.
    stored = first.settings.values;
  }
  EditorFixture second(false);
  second.settings.values = stored;
  startUp(second.ed, second.ed, second.ed, second.ed, second.ed.controls);
  beginRunning(second.ed);

  EXPECT_EQ(shownControls(second.ed).presetSwatch[5], (Rgb{255, 128, 0}));
  EXPECT_EQ(shownControls(second.ed).presetSwatch[23], (Rgb{1, 2, 3}));
  // Storing presets 5 and 23 wrote this one too, as the black it held in the first editor.
  EXPECT_EQ(shownControls(second.ed).presetSwatch[0], kBlack);
  EXPECT_EQ(second.ed.palette.activeColor, kBlack) << "loading leaves the active colour";
  // Picks from the loaded preset itself, which shows that loading filled the colour and not only
  // its swatch.
  pressPreset(second.ed, 5, MouseButton::left);
  EXPECT_EQ(second.ed.palette.activeColor, (Rgb{255, 128, 0}));
}

TEST(Swatch, IndexesOutsideThePaletteAreIgnored) {
  EditorFixture f;
  setSliders(f.ed, {1, 2, 3});
  const auto storedBefore = f.settings.values;
  // The nearest index on each side of the valid range. Neither button may touch the palette or the
  // settings for them.
  for (int index : {-1, kPresetCount}) {
    pressPreset(f.ed, index, MouseButton::left);
    pressPreset(f.ed, index, MouseButton::right);
  }
  EXPECT_EQ(f.ed.palette.activeColor, (Rgb{1, 2, 3}));
  EXPECT_EQ(f.settings.values, storedBefore);
}

// What each stored value leaves in a preset and its swatch that held `kPrevious` before:
// a bad part skips only its own channel, the swatch needs all three parts.
constexpr Rgb kPreviousPreset{1, 2, 3};
// Differs from the previous preset in every channel, so a value that was kept also shows which
// array it belongs to.
constexpr Rgb kPreviousSwatch{4, 5, 6};

struct LoadCase {
  std::optional<std::string> stored;  // nullopt: no entry at all
  Rgb preset;
  Rgb swatch;
};

// Halves round to the even neighbour: "12.5,13.5,0.5" gives 12, 14, 0. A part above 255 leaves the
// preset's channel alone but is cut to 255 in the swatch, so "10,20,300" gives a preset of 10, 20,
// 3 and a swatch of 10, 20, 255. By the same rules 255.5 rounds to 256 and is out of range for the
// preset. A negative, empty or non-numeric part keeps the whole swatch, and a fourth part is
// ignored.
const LoadCase kLoadCases[] = {
    {std::nullopt, {0, 0, 0}, {0, 0, 0}},  // a missing entry reads as "0,0,0"
    {"255,128,0", {255, 128, 0}, {255, 128, 0}},
    {"10,20", {10, 20, 3}, kPreviousSwatch},
    {"abc,5,300", {1, 5, 3}, kPreviousSwatch},
    {"", kPreviousPreset, kPreviousSwatch},
    {"10,20,300", {10, 20, 3}, {10, 20, 255}},
    {"12.5,13.5,0.5", {12, 14, 0}, {12, 14, 0}},
    {"255.5,0,0", {1, 0, 0}, {255, 0, 0}},
    {"-1,2,3", {1, 2, 3}, kPreviousSwatch},
    {" 7 , 8 ,9 ", {7, 8, 9}, {7, 8, 9}},
    {"1,2,3,4", {1, 2, 3}, {1, 2, 3}},
    {"9,,9", {9, 2, 9}, kPreviousSwatch},
    {"7;8;9", kPreviousPreset, kPreviousSwatch},
};

TEST(LoadPresets, BadEntriesSkipOnlyTheStepsTheySpoil) {
  EditorFixture f;
  const int count = static_cast<int>(std::size(kLoadCases));
  // Each case uses its own index as the key, so more cases than presets would run past the arrays
  // in the loops below.
  ASSERT_LE(count, kPresetCount);
  for (int i = 0; i < kPresetCount; ++i) {
    f.ed.palette.presetColors[i] = kPreviousPreset;
    f.ed.palette.presetSwatch[i] = kPreviousSwatch;
  }
  for (int i = 0; i < count; ++i)
    if (kLoadCases[i].stored) f.settings.set("colorPresets", std::to_string(i), *kLoadCases[i].stored);
  // A colour found in no case, so loading that touched the sliders or the active colour would be
  // noticed.
  setSliders(f.ed, {100, 100, 100});

  loadColourPresets(f.ed.palette, *f.ed.settings);

  for (int i = 0; i < count; ++i) {
    const char* stored = kLoadCases[i].stored ? kLoadCases[i].stored->c_str() : "(missing)";
    EXPECT_EQ(f.ed.palette.presetColors[i], kLoadCases[i].preset) << "stored " << stored;
    EXPECT_EQ(shownControls(f.ed).presetSwatch[i], kLoadCases[i].swatch) << "stored " << stored;
  }
  // The remaining keys are missing and read as black.
  for (int i = count; i < kPresetCount; ++i) {
    EXPECT_EQ(f.ed.palette.presetColors[i], kBlack) << "key " << i;
    EXPECT_EQ(shownControls(f.ed).presetSwatch[i], kBlack) << "key " << i;
  }
  EXPECT_EQ(f.ed.palette.sliderColor, (Rgb{100, 100, 100}));
  EXPECT_EQ(f.ed.palette.activeColor, (Rgb{100, 100, 100}));
}

TEST(LoadPresets, AHandWrittenPartialEntryLoadsAtStartUp) {
  PartsFixture f(false);
  f.settings.set("colorPresets", "3", "10,20");
  startUp(f.zone, f.viewport, f.bench, f.services, f.controls);
  // The missing blue part keeps the value from before loading, which at start-up is 0 and not the
  // 3 of the test above.
  EXPECT_EQ(f.bench.palette.presetColors[3], (Rgb{10, 20, 0}));
  EXPECT_EQ(f.bench.palette.presetSwatch[3], kBlack);
}

// A first run has no presets stored: the swatches start with colours to draw with, each
// one different, black among them for walls; starting up stores nothing.
TEST(FirstRunPalette, TwentyFourDistinctColoursWithBlackAndNothingStored) {
  PartsFixture f;
  // Equal colours collapse into one element, so the set reaches the full count only if no two
  // presets match.
  std::set<std::tuple<int, int, int>> distinct;
  for (int i = 0; i < kPresetCount; ++i) {
    const Rgb c = f.bench.palette.presetColors[i];
    distinct.insert({c.red, c.green, c.blue});
    EXPECT_EQ(f.bench.palette.presetSwatch[i], c) << "swatch " << i << " shows its preset";
  }
  EXPECT_EQ(distinct.size(), static_cast<std::size_t>(kPresetCount));
  EXPECT_EQ(distinct.count({0, 0, 0}), 1u) << "black is among them";
  EXPECT_EQ(f.bench.palette.presetColors[0], kBlack) << "the first swatch is black, as before";
  EXPECT_EQ(f.bench.palette.activeColor, kBlack) << "the palette does not choose the active colour";
  EXPECT_TRUE(f.settings.values.empty());
}

// One stored entry of any kind, even an empty value, means the user's palette is there:
// every swatch loads as stored, missing entries black.
TEST(FirstRunPalette, AnyStoredPresetLoadsThePaletteAsStored) {
  // A valid colour under the last index, an empty value and an unreadable one. Only the first
  // gives a colour; the other two leave all presets black instead of the first-run colours.
  const std::pair<const char*, const char*> stored[] = {{"23", "1,2,3"}, {"0", ""}, {"11", "junk"}};
  for (const auto& [key, value] : stored) {
    SCOPED_TRACE(std::string(key) + "=" + value);
    PartsFixture f(false);
    f.settings.set("colorPresets", key, value);
    f.settings.set("settings", "previousMapFolder", "/maps/");  // other sections do not count
    startUp(f.zone, f.viewport, f.bench, f.services, f.controls);
    for (int i = 0; i < kPresetCount; ++i) {
      const Rgb want = std::string(key) == "23" && i == 23 ? Rgb{1, 2, 3} : kBlack;
      EXPECT_EQ(f.bench.palette.presetColors[i], want) << "preset " << i;
      EXPECT_EQ(f.bench.palette.presetSwatch[i], want) << "swatch " << i;
    }
  }
}

// Keys of another section, or of no preset index, leave it a first run.
TEST(FirstRunPalette, OtherKeysDoNotCountAsPresets) {
  PartsFixture f(false);
  f.settings.set("settings", "0", "1,2,3");
  // 24 and -1 lie just outside the indexes 0 to 23, while the "0" above is a valid index in the
  // wrong section.
  f.settings.set("colorPresets", "24", "1,2,3");
  f.settings.set("colorPresets", "-1", "1,2,3");
  startUp(f.zone, f.viewport, f.bench, f.services, f.controls);
  const EditorFixture fresh;
  EXPECT_EQ(f.bench.palette.presetColors, fresh.ed.palette.presetColors);
  // Guards the comparison above, which two all-black palettes would also pass.
  EXPECT_NE(f.bench.palette.presetColors[1], kBlack);
}

}  // namespace
}  // namespace cartovane
