// The line under the preview's grids: what the lines read hold, and what converting them does.
#pragma once

#include <QString>

#include "engine/reading_options.h"
#include "engine/table_preview.h"

namespace tabulon {

QString PreviewSummaryText(const TablePreview& preview, const ReadingOptions& reading);

}  // namespace tabulon
