// Menu 129: the main window's menu bar. No separators, no accelerators.
#pragma once

#include <array>

#include "res/menu_template.h"

namespace dz::res {

namespace main_menu {
inline constexpr int kId = 129;
inline constexpr int kSaveData = 32771;
inline constexpr int kExit = 1;  // the dialog's OK command
inline constexpr int kOptions = 32773;
inline constexpr int kVersion = 32774;
inline constexpr int kHistory = 32775;  // after the original items: the record archive
inline constexpr int kStatistics = 32780;  // the record statistics window
inline constexpr int kReport = 32781;      // the record report
// The language of the windows: a pop-up "表示言語(&L)" with one item per
// language, each named in itself; the chosen one is checked.
inline constexpr int kJapanese = 32782;
inline constexpr int kEnglish = 32783;
}  // namespace main_menu

inline constexpr std::array<MenuCommand, 2> kMainMenuLanguages{{
    {.text = "日本語", .id = main_menu::kJapanese, .checkable = true},
    {.text = "English", .id = main_menu::kEnglish, .checkable = true},
}};

inline constexpr std::array<MenuCommand, 2> kMainMenuFile{{
    {"データ保存(&S)", main_menu::kSaveData},
    {"終了(&X)", main_menu::kExit},
}};
inline constexpr std::array<MenuCommand, 5> kMainMenuTools{{
    {"オプション(&O)", main_menu::kOptions},
    {"履歴(&R)", main_menu::kHistory},
    {"統計(&S)", main_menu::kStatistics},
    {"レポート(&P)", main_menu::kReport},
    {.text = "表示言語(&L)", .submenu = kMainMenuLanguages},
}};
inline constexpr std::array<MenuCommand, 1> kMainMenuHelp{{
    {"バージョン(&V)", main_menu::kVersion},
}};

inline constexpr std::array<MenuPopup, 3> kMainMenuPopups{{
    {"ファイル(&F)", kMainMenuFile},
    {"ツール(&T)", kMainMenuTools},
    {"ヘルプ(&H)", kMainMenuHelp},
}};

inline constexpr MenuTemplate kMainMenu{.id = main_menu::kId, .popups = kMainMenuPopups};

}  // namespace dz::res
