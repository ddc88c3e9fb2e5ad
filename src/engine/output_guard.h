// Keeps a conversion run from destroying data: a result must not replace its own input, any other
// file in the run's list, nor the result that an earlier, different input file of the same name
// gave in the same run. Files are compared by identity, so two spellings of one path, or a link
// to it, count as the same file.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/file_identity.h"

namespace tabulon {

enum class OutputConflict {
    None,
    ReplacesInput,          // the output path names the input file itself
    ReplacesListedFile,     // it names another file of the list, converted or still to come
    ReplacesEarlierResult,  // it holds what another input of the same name gave in this run
};

struct OutputVerdict {
    OutputConflict conflict = OutputConflict::None;
    std::string listedFile;  // with ReplacesListedFile: the listed path the result would replace
};

class OutputGuard {
public:
    // Declares `path` a file of the run's list; a missing file is left out, since no result
    // can destroy it.
    void AddListedFile(const std::string& path);
    OutputVerdict Check(const std::string& input, const std::string& output);
    // Called once `output` holds the result of `input`.
    void RecordResult(const std::string& input, const std::string& output);

private:
    void IdentifyRecordedResults();

    std::map<FileIdentity, std::string> listedPaths_;  // the first path listed for each file
    std::map<FileIdentity, FileIdentity> inputOfResult_;
    // Results not yet looked at, oldest first, as (input, output). A run writes only where a
    // check found no file or a file it let be replaced, so until a check finds an output in
    // place, nothing can have taken these paths from the files they name.
    std::vector<std::pair<std::string, std::string>> unidentifiedResults_;
};

}  // namespace tabulon
