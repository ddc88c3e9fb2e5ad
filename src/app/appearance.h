// The optional look from files beside the program: a skin (a Qt style sheet) and a custom
// pointer image.
#pragma once

#include <QCursor>
#include <QString>
#include <QWidget>

namespace tabulon {

// Without a file at `skinFile` nothing changes. Otherwise the window, its frames, option
// buttons, check boxes and labels take the button-face colour and the file's text becomes the
// window's style sheet; an unreadable or empty file fails after the colours have changed.
void ApplySkin(QWidget& window, const QString& skinFile);

// A pointer image from a .cur file, with the click point stored in bytes 10 to 13 (Qt's reader
// ignores it). Fails with "Invalid picture" when the file holds no usable image.
QCursor LoadPointerFile(const QString& path);

}  // namespace tabulon
