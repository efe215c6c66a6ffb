#include "TMemo.h"

#include "BusyCursor.h"
#include "TApplication.h"

#include "core/load_text_file.h"

#include <utility>

TMemo::TMemo(QWidget* parent, std::size_t capacity)
    : MemoArea(parent, capacity)
{
    // An edit past the capacity is refused as a load over it is, in the
    // default error box; after the event that asked for it, which the box's
    // own event loop must not run inside.
    connect(
        this, &MemoArea::editRefused, this,
        [](const QString& message) {
            if (Application != nullptr)
                Application->showException(message);
        },
        Qt::QueuedConnection);
}

charcount::Text TMemo::Text() const
{
    return document().text();
}

charcount::Count TMemo::countCharacter(std::string_view needle) const
{
    return document().count(needle);
}

void TMemo::TLines::LoadFromFile(const std::filesystem::path& path)
{
    const BusyCursor busy;
    charcount::Text text = charcount::loadTextFile(path, memo_.document().capacity());
    if (memo_.document().equals(text))
        return;
    memo_.load(std::move(text));
}
