#pragma once

#include <cstdint>
#include <span>

// The menus of the main window. One menu bar serves the three menus of the program: the main
// menu (no document window active), the manager menu and the event viewer menu. They differ only
// in which items they contain, so each item names the menus it belongs to.

enum class WindowKind { None, Manager, EventViewer };

enum MenuSet : unsigned {
    kMainMenu = 1u << 0,
    kManagerMenu = 1u << 1,
    kEventViewerMenu = 1u << 2,
    kDocumentMenus = kManagerMenu | kEventViewerMenu,
    kAllMenus = kMainMenu | kDocumentMenus,
};

unsigned MenuOf(WindowKind kind);

enum class MenuEntry {
    Popup,       // a top-level popup; the entries up to the next Popup are its items
    Action,
    Separator,
    Submenu,     // a popup inside the current popup; the SubmenuActions that follow are its items
    SubmenuAction,
};

struct MenuItem {
    MenuEntry entry;
    const char* objectName; // camelCase purpose; none for separators
    std::int32_t text;      // LangText number; 0 for separators
    unsigned menus;         // MenuSet bits of the menus that contain the entry
};

std::span<const MenuItem> MainMenuTable();
