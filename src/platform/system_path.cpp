/*
 * Rejects any path text that holds a NUL character.
 */
#include "platform/system_path.h"

namespace tabulon {

bool IsValidPathText(const QString& path) { return !path.contains(QChar(u'\0')); }

}  // namespace tabulon
