#include "spare_storage.h"

#include <utility>

namespace charcount::memo {

void SpareStorage::keep(std::shared_ptr<StoredBuffer> buffer)
{
    // A snapshot still reading the bytes shares the buffer.
    if (buffer.use_count() != 1)
        return;
    const Offset capacity = buffer->capacity();
    if (capacity > StoredBuffer::kBlock && capacity <= kLimit)
        bytes_ = std::move(*buffer).takeBytes();
}

std::shared_ptr<StoredBuffer> SpareStorage::store(std::string_view text)
{
    if (text.size() > bytes_.capacity() || bytes_.capacity() - text.size() > text.size())
        return std::make_shared<StoredBuffer>(Text(text));
    Text bytes = std::exchange(bytes_, Text());
    bytes.assign(text);
    return std::make_shared<StoredBuffer>(std::move(bytes));
}

} // namespace charcount::memo
