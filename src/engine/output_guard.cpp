#include "engine/output_guard.h"

namespace tabulon {

void OutputGuard::AddListedFile(const std::string& path) {
    if (const std::optional<FileIdentity> identity = IdentifyFile(path)) {
        listedPaths_.try_emplace(*identity, path);
    }
}

OutputVerdict OutputGuard::Check(const std::string& input, const std::string& output) {
    const std::optional<FileIdentity> existing = IdentifyFile(output);
    if (!existing) {
        return {};
    }
    const std::optional<FileIdentity> source = IdentifyFile(input);
    if (!source) {
        return {};  // reading it will fail and say why
    }
    if (source == existing) {
        return {OutputConflict::ReplacesInput, {}};
    }
    if (const auto listed = listedPaths_.find(*existing); listed != listedPaths_.end()) {
        return {OutputConflict::ReplacesListedFile, listed->second};
    }
    IdentifyRecordedResults();
    const auto earlier = inputOfResult_.find(*existing);
    if (earlier != inputOfResult_.end() && earlier->second != source) {
        return {OutputConflict::ReplacesEarlierResult, {}};
    }
    return {};
}

void OutputGuard::RecordResult(const std::string& input, const std::string& output) {
    // Looking at both files costs two system calls per file; a run into an empty folder never
    // needs the answer, so it waits for the first check that does.
    unidentifiedResults_.emplace_back(input, output);
}

void OutputGuard::IdentifyRecordedResults() {
    for (const auto& [input, output] : unidentifiedResults_) {
        const std::optional<FileIdentity> source = IdentifyFile(input);
        const std::optional<FileIdentity> result = IdentifyFile(output);
        if (source && result) {
            inputOfResult_[*result] = *source;
        }
    }
    unidentifiedResults_.clear();
}

}  // namespace tabulon
