// Tidying a path before it is listed: doubled separators collapse, a network path keeps its
// leading pair.
#pragma once

#include <QString>

#include "platform/paths.h"

namespace tabulon {

// Each pair of separators becomes one, in a single left-to-right pass (so three become two). A
// leading run of separators becomes exactly two in the Windows style (a network path, even from
// a single one) and exactly one in the POSIX style, where network paths have no such form.
QString NormalizeSlashes(const QString& path, PathStyle style = kNativePathStyle);

}  // namespace tabulon
