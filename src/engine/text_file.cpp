/*
 * Reads files whole into TextLines and writes results through ReplaceFile, each call pacing its
 * work with a Pacer built from `yield`.
 */
#include "engine/text_file.h"

#include "platform/regular_file.h"

namespace tabulon {

TextLines ReadTextLines(const std::string& path, const YieldFunction& yield) {
    Pacer pacer(yield);
    return TextLines(ReadWholeFile(path, pacer), yield);
}

void WriteTextFile(std::string_view text, const std::string& path, const YieldFunction& yield) {
    Pacer pacer(yield);
    ReplaceFile(
        path, text.size(), [&](ByteSink& sink) { sink.WriteAt(0, text); }, pacer);
}

void WriteTextFile(const TransposedText& text, const std::string& path,
                   const YieldFunction& yield) {
    Pacer pacer(yield);
    // The size is known up front because TransposedText is measured before it writes its pieces at
    // their offsets.
    ReplaceFile(
        path, text.size(), [&](ByteSink& sink) { text.WriteTo(sink, pacer); }, pacer);
}

}  // namespace tabulon
