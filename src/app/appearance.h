// The optional look from files beside the program: a skin (a Qt style sheet) and a custom
// pointer image.
#pragma once

#include <QColor>
#include <QCursor>
#include <QString>
#include <QWidget>
#include <optional>

namespace tabulon {

// The window's ground and everything drawn straight on it (frames, option buttons, check boxes,
// labels) take `ground`, with `ink` for their text, whatever the desktop's theme. The controls
// that draw a ground of their own (push buttons, the list, text boxes, the progress bar) keep the
// theme's colours, so their text stays readable on them.
void PaintGround(QWidget& window, const QColor& ground, const QColor& ink);

// Without a file at `skinFile` nothing changes. Otherwise the ground takes the button-face colour
// with the button text colour, and the file's text becomes the window's style sheet; an
// unreadable or empty file fails after the colours have changed.
void ApplySkin(QWidget& window, const QString& skinFile);

// A pointer image from a .cur or .ico file. A cursor's click point is read from bytes 10 to 13
// (Qt's reader ignores it); an icon's is its centre. Of the sizes the file holds, the one that
// fits the screen's scaling best is shown, so the pointer stays sharp on high-density screens.
// Fails with "Invalid picture" when the file holds no usable image.
QCursor LoadPointerFile(const QString& path);

// The same, or none when the file is missing, unreadable or holds no usable image.
std::optional<QCursor> PointerFileOrNone(const QString& path);

}  // namespace tabulon
