// Keeps a conversion run from destroying data: a result must not replace its own input, nor the
// result that an earlier, different input file of the same name gave in the same run. Files are
// compared by identity, so two spellings of one path, or a link to it, count as the same file.
#pragma once

#include <sys/types.h>

#include <map>
#include <optional>
#include <string>
#include <tuple>

namespace tabulon {

struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
    friend bool operator<(const FileIdentity& a, const FileIdentity& b) {
        return std::tie(a.device, a.inode) < std::tie(b.device, b.inode);
    }
};

// The identity of the file `path` names (links followed); none when it cannot be looked at.
std::optional<FileIdentity> IdentifyFile(const std::string& path);

enum class OutputConflict {
    None,
    ReplacesInput,          // the output path names the input file itself
    ReplacesEarlierResult,  // it holds what another input of the same name gave in this run
};

class OutputGuard {
public:
    OutputConflict Check(const std::string& input, const std::string& output) const;
    // Called once `output` holds the result of `input`.
    void RecordResult(const std::string& input, const std::string& output);

private:
    std::map<FileIdentity, FileIdentity> inputOfResult_;
};

}  // namespace tabulon
