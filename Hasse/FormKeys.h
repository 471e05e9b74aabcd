// SPDX-License-Identifier: MIT
#pragma once
// The window's keys and what they do, in one table: the form binds its menu
// items and shortcuts from it, and hasse(1) lists it as its KEYS section.

#include <QtGlobal>  // QT_TRANSLATE_NOOP: lupdate reads the menu's words from here

#include <cstddef>

namespace hasse {

enum class FormCommand {
    SavePictureAs,
    CopyPicture,
    WholeDrawing,
    ZoomIn,
    ZoomOut,
    ZoomReset,
    ClearHighlight,
    Area,  // carried out by the drawing area itself, not bound by the form
};

struct FormKey {
    FormCommand command;
    // The keys, in Qt's names (as a shortcut is given); up to two.
    const char* keys[2];
    // The caption of the drawing area's menu item for it, or null.
    const char* menu;
    // What the manual says it does, in scdoc.
    const char* manual;
};

inline constexpr FormKey kFormKeys[] = {
    {FormCommand::SavePictureAs,
     {"Ctrl+S", nullptr},
     QT_TRANSLATE_NOOP("TForm1", "Save picture as…"),
     "saves what the window shows (the last display of the last N, at the drawing area's size and zoom, with its "
     "highlight, on the screen colour) as PNG, SVG, PDF, TikZ (*.tex*), Graphviz (*.dot*) or a web page "
     "(*.html*), chosen by the file's extension or by the type chosen in the dialog; the file is written whole "
     "or not at all."},
    {FormCommand::CopyPicture,
     {"Ctrl+C", nullptr},
     QT_TRANSLATE_NOOP("TForm1", "Copy picture"),
     "puts the picture on the clipboard as an image and as SVG."},
    {FormCommand::WholeDrawing,
     {"Ctrl+9", nullptr},
     QT_TRANSLATE_NOOP("TForm1", "Whole drawing"),
     "shows everything the display drew, what falls outside the drawing area too, scaled down to fit it; a zoom "
     "key, *Ctrl+0* or a new press leaves it."},
    {FormCommand::ZoomIn,
     {"Ctrl+=", "Ctrl++"},
     nullptr,
     "zooms in, in steps up to 32 times (*Ctrl* and the wheel too). The display is drawn anew at the larger size, "
     "its numbers keeping their point size; the zoom stays until it is reset, and a new press draws at it."},
    {FormCommand::ZoomOut, {"Ctrl+-", nullptr}, nullptr, "zooms out, down to the window's size."},
    {FormCommand::ZoomReset, {"Ctrl+0", nullptr}, nullptr, "shows the picture at the window's size again."},
    {FormCommand::ClearHighlight, {"Esc", nullptr}, nullptr, "shows the plain picture again, nothing lit."},
    {FormCommand::Area,
     {"Tab", nullptr},
     nullptr,
     "moves the keyboard's focus between the box, the buttons and the drawing, where it starts on N."},
    {FormCommand::Area,
     {"Up", "Down"},
     nullptr,
     "move the focus along a line of the drawing, up to a multiple or down to a divisor."},
    {FormCommand::Area, {"Left", "Right"}, nullptr, "move the focus along a level."},
    {FormCommand::Area,
     {"Space", "Enter"},
     nullptr,
     "lights the focused number as a click does; with *Shift*, marks it as the second number, as *Ctrl+click* "
     "does."},
    {FormCommand::Area, {"Shift+F10", "Menu"}, nullptr, "opens the drawing area's menu."},
};

inline constexpr std::size_t kFormKeyCount = sizeof kFormKeys / sizeof kFormKeys[0];

}  // namespace hasse
