// The two ways a transposition can walk its input, open to tests and benchmarks so each can be
// checked and measured on its own, with the vector scanner and with the portable one.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/reading_facts.h"
#include "engine/reading_options.h"
#include "engine/text_lines.h"
#include "engine/transpose.h"
#include "platform/byte_sink.h"
#include "platform/pacer.h"

namespace tabulon::detail {

enum class Strategy {
    Automatic,  // whichever is faster for the file's shape
    Gather,     // a cursor per input line; output produced front to back
    Scatter,    // a write position per output line; input read front to back
};

// What a TransposedText needs to produce its bytes on request.
class EmissionPlan {
public:
    virtual ~EmissionPlan() = default;
    virtual void Emit(ByteSink& sink, Pacer& pacer) const = 0;
};

// A plan and the size of the text it produces; no plan when planning gave up.
struct Planned {
    std::uint64_t size = 0;
    std::unique_ptr<EmissionPlan> plan;
    ReadingFacts facts;
};

template <class Scan>
TransposedText Transpose(const TextLines& lines, std::string_view delimiter, Strategy strategy,
                         Pacer& pacer, const EngineLimits& limits = {},
                         const ReadingOptions& reading = {});

}  // namespace tabulon::detail
