#include "engine/output_guard.h"

namespace tabulon {

void OutputGuard::AddListedFile(const std::string& path) {
    if (const std::optional<FileIdentity> identity = IdentifyFile(path)) {
        listedPaths_.try_emplace(*identity, path);
    }
}

OutputVerdict OutputGuard::Check(const std::string& input, const std::string& output) const {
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
    const auto earlier = inputOfResult_.find(*existing);
    if (earlier != inputOfResult_.end() && earlier->second != source) {
        return {OutputConflict::ReplacesEarlierResult, {}};
    }
    return {};
}

void OutputGuard::RecordResult(const std::string& input, const std::string& output) {
    const std::optional<FileIdentity> source = IdentifyFile(input);
    const std::optional<FileIdentity> result = IdentifyFile(output);
    if (source && result) {
        inputOfResult_[*result] = *source;
    }
}

}  // namespace tabulon
