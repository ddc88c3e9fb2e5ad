// Small pieces of start-up that need no window: the application title, the Desktop folder and
// the reading of a stored whole number.
#pragma once

#include <QString>

namespace tabulon {

// The title message boxes carry: the product title cut at its last blank at least once, then
// word by word while longer than 40 characters. A title without a blank is kept whole.
QString ApplicationTitle(const QString& productTitle);

// The user's Desktop folder, ending with a separator. Fails with "Path not found" when the
// system names none.
QString DesktopFolderPath();

// A stored text read as a 16-bit whole number: blanks around it are ignored and a fraction
// rounds to even. Fails with "Type mismatch" for a text that is no number and with "Overflow"
// outside -32768 to 32767.
int ToInteger16(const QString& text);

}  // namespace tabulon
