#pragma once

#include "offset.h"
#include "stored_buffer.h"

#include "core/text.h"

#include <memory>
#include <string_view>

// The storage of the last large buffer the document dropped, kept for the
// next large paste. A freed block of a megabyte goes back to the system
// (Windows' heap gives every such block back), and the next one is fresh
// memory, each of its pages faulted in on its first write: about 0.3 ms a
// megabyte, on Linux as under Wine. A paste that comes again after its undo
// was discarded writes into the same storage instead.
namespace charcount::memo {

class SpareStorage {
public:
    // Only storage above the append buffers' size and up to this is kept: a
    // few megabytes at most, against texts of a gigabyte.
    static constexpr Offset kLimit = 4 * 1024 * 1024;

    // Takes over the storage of `buffer`, which the document no longer
    // uses, when it is large, within kLimit and read by no one else (no
    // snapshot shares it); the storage kept before is freed. Any other
    // buffer is simply let go.
    void keep(std::shared_ptr<StoredBuffer> buffer);

    // A buffer holding `text`, in the spare storage when that fits it
    // without more than doubling its size, else in storage of its own.
    std::shared_ptr<StoredBuffer> store(std::string_view text);

private:
    Text bytes_;
};

} // namespace charcount::memo
