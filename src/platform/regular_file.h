// Whole-file reading and crash-safe replacing of regular files, with errors in plain words.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/byte_buffer.h"
#include "platform/byte_sink.h"
#include "platform/pacer.h"

namespace tabulon {

// Reads a whole regular file. One of 1 MiB or more is mapped whatever its size, its pages
// brought in as they are read (see ByteBuffer::Prefetch and ByteBuffer::Damaged); a folder,
// FIFO, socket or device fails at once instead of blocking or reading without end.
ByteBuffer ReadWholeFile(const std::string& path, Pacer& pacer);

// The first bytes of a file, and whether the file ends within them.
struct FileStart {
    std::string bytes;
    bool whole = false;
};

// Reads at most `limit` bytes from the start of a regular file and never more, so a file of any
// size takes as long; fails as ReadWholeFile does for a path it cannot read.
FileStart ReadFileStart(const std::string& path, std::size_t limit, Pacer& pacer);

// Creates or replaces `path` with the `size` bytes that `produce` writes into the sink it is
// given. The bytes go to a temporary file in the same folder that is renamed over `path` only
// when all went well, so a failed write neither leaves a truncated file nor destroys the file
// that was there. On ext4 their room on the disk is taken before any is written, so a disk
// too full for them fails before the work starts. The sink may be written from several
// threads; only the calling thread's writes tick the pacer.
void ReplaceFile(const std::string& path, std::uint64_t size,
                 const std::function<void(ByteSink&)>& produce, Pacer& pacer);

}  // namespace tabulon
