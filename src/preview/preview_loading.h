// What the preview shows of a listed file: its table, or why it cannot be read, in the words a
// run's error report gives for that file.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

#include "engine/reading_options.h"
#include "engine/table_preview.h"

namespace tabulon {

struct LoadedPreview {
    std::optional<TablePreview> table;
    QString failure;  // when there is no table
};

// `path` as listed; `delimiter` in the narrow code page, as the run joins fields with it.
LoadedPreview LoadPreview(const QString& path, const ReadingOptions& reading,
                          const QByteArray& delimiter);

}  // namespace tabulon
