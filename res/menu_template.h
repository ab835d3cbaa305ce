// Menu resources as data: a menu bar of pop-up menus, each a list of
// commands. A command id is what a button with the same id would send.
#pragma once

#include <span>
#include <string_view>

namespace dz::res {

struct MenuCommand {
  std::string_view text;  // UTF-8, '&' marks the mnemonic
  int id = 0;
  // A pop-up of its own instead of a command (id 0): its items are
  // commands; `checkable` items show which one is chosen.
  std::span<const MenuCommand> submenu = {};
  bool checkable = false;
};

struct MenuPopup {
  std::string_view text;
  std::span<const MenuCommand> commands;
};

struct MenuTemplate {
  int id = 0;
  std::span<const MenuPopup> popups;
};

}  // namespace dz::res
