// The templates as data: what a builder or a reader relies on.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>

#include "res/dialog_100_version_box.h"
#include "res/dialog_102_main_window.h"
#include "res/dialog_130_options_window.h"
#include "res/dialog_131_judgement_page.h"
#include "res/dialog_132_clock_page.h"
#include "res/dialog_133_data_page.h"
#include "res/dialog_134_live_monitor.h"
#include "res/dialog_135_progress_window.h"
#include "res/dialog_136_history_window.h"
#include "res/dialog_140_live_chart.h"
#include "res/dialog_141_record_statistics.h"
#include "res/dialog_templates.h"
#include "res/icon_128.h"
#include "res/menu_129_main_menu.h"

namespace dz::res {
namespace {

// Overlaps that the windows' own coordinates have, by template and the two
// control ids in template order. Any other overlap fails.
struct KnownOverlap {
  int dialog, first, second;
  const char* why;
};
constexpr KnownOverlap kKnownOverlaps[] = {
    {live_monitor::kId, live_monitor::kForce, live_monitor::kFrequency,
     "the \"Force\" button's box (y 44, 10 high) reaches one unit into \"Frequency\" (y 53)"},
};

const KnownOverlap* FindKnownOverlap(int dialog, int first, int second) {
  for (const KnownOverlap& known : kKnownOverlaps) {
    if (known.dialog == dialog && known.first == first && known.second == second) return &known;
  }
  return nullptr;
}

TEST(DialogTemplates, TheListHoldsEveryTemplateOnceInTheOrderOfItsIds) {
  std::vector<int> ids;
  for (const DialogTemplate* dialog : DialogTemplates()) ids.push_back(dialog->id);
  EXPECT_EQ(ids, (std::vector<int>{100, 102, 130, 131, 132, 133, 134, 135, 136, 140, 141}));
}

// The height a control takes on the dialog: a combo box's template height
// includes its dropped-down list, which may cover the controls below it or
// reach beyond the dialog; closed, it is one line high.
int ShownHeight(const ControlTemplate& c) { return c.kind == ControlKind::ComboBox ? 12 : c.height; }

TEST(DialogTemplates, EveryControlIdIsUniqueAndEveryControlLiesInsideItsDialog) {
  for (const DialogTemplate* dialog : DialogTemplates()) {
    std::set<int> ids;
    for (const ControlTemplate& c : dialog->controls) {
      if (c.id != kNoControlId) {
        EXPECT_TRUE(ids.insert(c.id).second) << dialog->id << ": " << c.id;
      }
      EXPECT_GE(c.x, 0);
      EXPECT_GE(c.y, 0);
      EXPECT_LE(c.x + c.width, dialog->width) << dialog->id << ": " << c.id << " " << c.text;
      EXPECT_LE(c.y + ShownHeight(c), dialog->height) << dialog->id << ": " << c.id << " " << c.text;
    }
  }
}

TEST(DialogTemplates, ControlsDoNotOverlapButWhereTheWindowsOwnCoordinatesDo) {
  std::set<const KnownOverlap*> seen;
  for (const DialogTemplate* dialog : DialogTemplates()) {
    const auto& controls = dialog->controls;
    for (std::size_t i = 0; i < controls.size(); ++i) {
      for (std::size_t j = i + 1; j < controls.size(); ++j) {
        const ControlTemplate& a = controls[i];
        const ControlTemplate& b = controls[j];
        const bool across = a.x < b.x + b.width && b.x < a.x + a.width;
        const bool down = a.y < b.y + ShownHeight(b) && b.y < a.y + ShownHeight(a);
        if (!(across && down)) continue;
        if (const KnownOverlap* known = FindKnownOverlap(dialog->id, a.id, b.id)) {
          seen.insert(known);
          continue;
        }
        ADD_FAILURE() << dialog->id << ": \"" << a.text << "\" (" << a.id << ") and \"" << b.text << "\" ("
                      << b.id << ") overlap";
      }
    }
  }
  for (const KnownOverlap& known : kKnownOverlaps) {
    EXPECT_TRUE(seen.contains(&known)) << known.dialog << ": " << known.first << " and " << known.second
                                       << " no longer overlap (" << known.why << "); drop them from the list";
  }
}

TEST(DialogTemplates, StylesAreThoseOfTheirWindows) {
  EXPECT_EQ(kMainWindowTemplate.style, 0x90C800C0u);
  EXPECT_EQ(kMainWindowTemplate.exStyle, 0x00040000u);
  EXPECT_EQ(kMainWindowTemplate.menu, 129);
  EXPECT_EQ(kVersionBoxTemplate.style, 0x80C800C0u);
  EXPECT_EQ(kProgressWindowTemplate.style, 0x80080048u);
  EXPECT_TRUE(kProgressWindowTemplate.caption.empty());
  EXPECT_EQ(kOptionsWindowTemplate.style, 0x80C800C8u);
  EXPECT_EQ(kHistoryWindowTemplate.style, 0x80CC0040u) << "a sizing frame, no modal frame";
  for (const DialogTemplate* page : {&kJudgementPageTemplate, &kClockPageTemplate, &kDataPageTemplate}) {
    EXPECT_EQ(page->style, 0x40000048u) << page->id << ": a hidden child without caption or border";
    EXPECT_TRUE(page->caption.empty()) << page->id;
  }
}

TEST(DialogTemplates, TheListsAndChartsResizeTheOthersKeepTheirSize) {
  for (const DialogTemplate* dialog : DialogTemplates()) {
    const bool resizable = dialog->id == main_window::kId || dialog->id == live_monitor::kId ||
                           dialog->id == history_window::kId || dialog->id == live_chart::kId ||
                           dialog->id == record_statistics::kId;
    EXPECT_EQ(dialog->resizable, resizable) << dialog->id;
  }
}

// In a larger window, a control that grows across must not run into one
// beside it: everything to its right in the same rows moves right with the
// edge, and likewise downwards.
TEST(DialogTemplates, WhatLiesBeyondAGrowingControlMovesAway) {
  namespace ca = control_anchor;
  const auto grows = [](const ControlTemplate& c, std::uint8_t nearEdge, std::uint8_t farEdge) {
    return (c.anchor & nearEdge) != 0 && (c.anchor & farEdge) != 0;
  };
  const auto moves = [](const ControlTemplate& c, std::uint8_t nearEdge, std::uint8_t farEdge) {
    return (c.anchor & nearEdge) == 0 && (c.anchor & farEdge) != 0;
  };
  for (const DialogTemplate* dialog : DialogTemplates()) {
    if (!dialog->resizable) continue;
    int growingBothWays = 0;
    for (const ControlTemplate& a : dialog->controls) {
      if (grows(a, ca::kLeft, ca::kRight) && grows(a, ca::kTop, ca::kBottom)) ++growingBothWays;
      for (const ControlTemplate& b : dialog->controls) {
        const bool sameRows = a.y < b.y + ShownHeight(b) && b.y < a.y + ShownHeight(a);
        const bool sameColumns = a.x < b.x + b.width && b.x < a.x + a.width;
        if (grows(a, ca::kLeft, ca::kRight) && sameRows && b.x >= a.x + a.width) {
          EXPECT_TRUE(moves(b, ca::kLeft, ca::kRight)) << dialog->id << ": \"" << b.text << "\" (" << b.id << ")";
        }
        if (grows(a, ca::kTop, ca::kBottom) && sameColumns && b.y >= a.y + ShownHeight(a)) {
          EXPECT_TRUE(moves(b, ca::kTop, ca::kBottom)) << dialog->id << ": \"" << b.text << "\" (" << b.id << ")";
        }
      }
    }
    // One list or chart takes the room; others may only grow across.
    EXPECT_EQ(growingBothWays, 1) << dialog->id << ": its list or chart takes the room";
  }
}

TEST(MainMenu, HoldsItsFourCommandsInOrderThenTheHistoryAndTheStatisticsAfterTheOptions) {
  std::vector<int> ids;
  for (const MenuPopup& popup : kMainMenu.popups) {
    for (const MenuCommand& command : popup.commands) {
      ids.push_back(command.id);
      for (const MenuCommand& item : command.submenu) ids.push_back(item.id);
    }
  }
  // "履歴(&R)", "統計(&S)" and "レポート(&P)" follow "オプション(&O)" in "ツール(&T)";
  // last in it the pop-up "表示言語(&L)" (no command of its own) with "日本語" and "English".
  EXPECT_EQ(ids, (std::vector<int>{32771, 1, 32773, 32775, 32780, 32781, 0, 32782, 32783, 32774}));
}

TEST(ProgramIcon, IsARoundedTileWithSeeThroughCorners) {
  const IconImage& icon = ProgramIcon();
  auto opaque = [&](int x, int y) { return icon.opaque[static_cast<std::size_t>(y * 32 + x)] != 0; };
  EXPECT_FALSE(opaque(0, 0));
  EXPECT_FALSE(opaque(31, 31));
  EXPECT_TRUE(opaque(16, 16));
  EXPECT_TRUE(opaque(16, 2));
  std::set<std::array<std::uint8_t, 3>> colours;
  for (std::size_t i = 0; i < icon.opaque.size(); ++i) {
    if (icon.opaque[i]) colours.insert({icon.rgb[i * 3], icon.rgb[i * 3 + 1], icon.rgb[i * 3 + 2]});
  }
  EXPECT_GT(colours.size(), 10u) << "a drawing, not a flat tile";
}

TEST(ProgramIcon, IsDrawnAtTheIconThemeSizes) {
  for (int size : {16, 22, 48, 256}) {
    SCOPED_TRACE(size);
    const std::vector<std::uint8_t> rgba = DrawProgramIconRgba(size);
    ASSERT_EQ(rgba.size(), static_cast<std::size_t>(size * size * 4));
    auto alpha = [&](int x, int y) { return rgba[static_cast<std::size_t>((y * size + x) * 4 + 3)]; };
    EXPECT_EQ(alpha(0, 0), 0);
    EXPECT_EQ(alpha(size - 1, size - 1), 0);
    EXPECT_EQ(alpha(size / 2, size / 2), 255);
    bool smoothed = false;
    for (std::size_t i = 3; i < rgba.size(); i += 4) smoothed |= rgba[i] > 0 && rgba[i] < 255;
    EXPECT_TRUE(smoothed) << "the rounded corners are smoothed";
  }
  // At its own size it is the window's icon with smoothed edges: every
  // pixel the mask shows is drawn, every pixel it hides is at most partly.
  const IconImage& icon = ProgramIcon();
  const std::vector<std::uint8_t> rgba = DrawProgramIconRgba(kProgramIconSize);
  for (std::size_t i = 0; i < icon.opaque.size(); ++i) {
    if (icon.opaque[i]) {
      EXPECT_GT(rgba[i * 4 + 3], 0) << i;
    } else {
      EXPECT_LT(rgba[i * 4 + 3], 255) << i;
    }
  }
  EXPECT_EQ(DrawProgramIconRgba(0).size(), 4u) << "sizes are kept from 1 to 1024";
}

}  // namespace
}  // namespace dz::res
