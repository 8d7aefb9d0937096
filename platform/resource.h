// SPDX-License-Identifier: GPL-3.0-or-later
// Resources as data: menus, dialog templates and icons, registered by name at start-up.
#pragma once
#include <cstdint>
#include <vector>

constexpr unsigned MF_GRAYED = 0x0001;
constexpr unsigned MF_CHECKED = 0x0008;
constexpr unsigned MF_POPUP = 0x0010;
constexpr unsigned MF_HELP = 0x4000;  // popup placed at the right end of the menu bar

struct TMenuItemTemplate {
  const char* Text = nullptr;  // '&' marks the mnemonic
  int Id = 0;                  // command id; 0 for a popup
  unsigned Flags = 0;
  std::vector<TMenuItemTemplate> Items;  // the popup's items
};

struct TMenuTemplate {
  const char* Name = nullptr;
  std::vector<TMenuItemTemplate> Popups;
};

enum class TControlKind { PushButton, DefPushButton, Edit, Static, Icon, Custom, CheckBox };

// Positions and sizes are in dialog units: x/4 and y/8 of the dialog base units.
struct TControlTemplate {
  TControlKind Kind = TControlKind::Static;
  int Id = -1;
  const char* Text = nullptr;  // caption, or the icon's resource name
  int X = 0, Y = 0, W = 0, H = 0;
};

struct TDialogTemplate {
  const char* Name = nullptr;
  const char* Caption = nullptr;
  int X = 0, Y = 0, W = 0, H = 0;
  std::vector<TControlTemplate> Controls;
};

// An icon as 32-bit ARGB pixels, row by row from the top.
struct TIconTemplate {
  const char* Name = nullptr;
  int Width = 0;
  int Height = 0;
  const std::uint32_t* Pixels = nullptr;
};

void RegisterMenu(const TMenuTemplate* menu);
void RegisterDialog(const TDialogTemplate* dialog);
void RegisterIcon(const TIconTemplate* icon);
const TMenuTemplate* FindMenu(const char* name);
const TDialogTemplate* FindDialog(const char* name);
const TIconTemplate* FindIcon(const char* name);
