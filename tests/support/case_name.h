// Readable names for table-driven test cases: "line 0 is empty" becomes "line_0_is_empty".
#pragma once

#include <cctype>
#include <string>

namespace tabulon::test {

inline std::string CaseName(const std::string& what) {
    std::string name;
    for (char c : what) {
        name.push_back(std::isalnum(static_cast<unsigned char>(c)) != 0 ? c : '_');
    }
    return name;
}

// For INSTANTIATE_TEST_SUITE_P over structs that have a `what` member.
struct NameFromWhat {
    template <class Info>
    std::string operator()(const Info& info) const {
        return CaseName(info.param.what);
    }
};

}  // namespace tabulon::test
