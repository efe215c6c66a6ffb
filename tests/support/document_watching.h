#pragma once

#include "memo/document.h"

#include <functional>
#include <utility>

namespace charcount::test_support {

// A document's watcher made of functions, told for as long as it lives.
class DocumentWatching final : public charcount::memo::DocumentWatcher {
public:
    using Told = std::function<void(const charcount::memo::Change&)>;

    DocumentWatching(charcount::memo::Document& document, Told changed, Told aboutToChange = {})
        : document_(document)
        , changed_(std::move(changed))
        , aboutToChange_(std::move(aboutToChange))
    {
        document_.addWatcher(*this);
    }
    ~DocumentWatching() { document_.removeWatcher(*this); }
    DocumentWatching(const DocumentWatching&) = delete;
    DocumentWatching& operator=(const DocumentWatching&) = delete;

    void aboutToChange(const charcount::memo::Change& change) override
    {
        if (aboutToChange_)
            aboutToChange_(change);
    }
    void changed(const charcount::memo::Change& change) override
    {
        if (changed_)
            changed_(change);
    }

private:
    charcount::memo::Document& document_;
    Told changed_;
    Told aboutToChange_;
};

} // namespace charcount::test_support
