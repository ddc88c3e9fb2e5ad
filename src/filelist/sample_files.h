// The sample files that ship in the Samples folder beside the program: recorded once, in
// scrambled form, and loaded into the FileList on request.
#pragma once

#include <QString>

#include "filelist/file_list_view.h"
#include "platform/desktop.h"
#include "platform/pacer.h"
#include "platform/settings_store.h"

namespace tabulon {

inline const QString kSampleListKey = QStringLiteral("quillmar");

// The question asked after loading, whether or not anything was added.
inline const QString kOpenSamplesQuestion = QStringLiteral(
    "Would you like this software to open the folder where these sample files are stored (so "
    "that you can view them before working with them)?");

// The Samples folder of the program folder, ending with a separator.
QString SamplesFolder(const QString& programFolder);

// Stores the full paths of the files now in the Samples folder, bar-separated and scrambled, as
// "Snapshot". A missing folder counts as empty.
void RecordSampleFiles(const QString& programFolder, SettingsStore& settings,
                       const YieldFunction& yield);

// Records the sample files unless a record names one in this program's own Samples folder: a
// record made where the program ran before it was moved, or another copy of it ran, names files
// this one may not have.
void RecordSampleFilesUnlessRecorded(const QString& programFolder, SettingsStore& settings,
                                     const YieldFunction& yield);

// Appends each recorded sample that still exists and is not listed yet, then asks whether to
// open the Samples folder and opens it with the system's file manager on Yes.
void LoadSampleFiles(FileListView& list, const QString& programFolder, SettingsStore& settings,
                     Desktop& desktop, const YieldFunction& yield);

}  // namespace tabulon
