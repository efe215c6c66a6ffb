// What a Document tells its watchers: every change, before it (while what it
// removes can still be read) and after it, each watcher in the order it was
// added, for as long as it watches.
#include "memo/document.h"

#include "core/text.h"

#include "document_watching.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace {

using charcount::Text;
using charcount::memo::Change;
using charcount::memo::Document;
using charcount::memo::DocumentWatcher;
using charcount::test_support::DocumentWatching;

// Writes what it is told into a log shared with other watchers: its name,
// "before" with the text the change removes and the text's size then, or
// "after" with the change and the size then.
class Recorder final : public DocumentWatcher {
public:
    Recorder(const Document& document, std::string name, std::vector<std::string>& log)
        : document_(document)
        , name_(std::move(name))
        , log_(log)
    {
    }

    void aboutToChange(const Change& change) override
    {
        const Text going = document_.slice(change.position, change.removed);
        log_.push_back(name_ + " before " + std::to_string(change.position) + ":"
                       + std::string(going.begin(), going.end()) + ":" + std::to_string(change.inserted) + " of "
                       + std::to_string(document_.size()));
    }
    void changed(const Change& change) override
    {
        log_.push_back(name_ + " after " + std::to_string(change.position) + "," + std::to_string(change.removed) + ","
                       + std::to_string(change.inserted) + " of " + std::to_string(document_.size()));
    }

private:
    const Document& document_;
    std::string name_;
    std::vector<std::string>& log_;
};

TEST(DocumentWatchers, AWatcherIsToldEveryChangeInOrderBeforeAndAfter)
{
    Document document;
    std::vector<std::string> log;
    Recorder recorder(document, "w", log);
    document.addWatcher(recorder);
    document.load(Text("abcdef"));
    document.replace(1, 2, "X");
    document.undo();
    document.redo();
    document.load(Text("z"));
    document.removeWatcher(recorder);
    EXPECT_EQ(log, (std::vector<std::string>{"w before 0::6 of 0", "w after 0,0,6 of 6", "w before 1:bc:1 of 6",
                                             "w after 1,2,1 of 5", "w before 1:X:2 of 5", "w after 1,1,2 of 6",
                                             "w before 1:bc:1 of 6", "w after 1,2,1 of 5", "w before 0:aXdef:1 of 5",
                                             "w after 0,5,1 of 1"}));
}

TEST(DocumentWatchers, SeveralWatchersAreToldInTheOrderTheyWereAdded)
{
    Document document;
    document.load(Text("abc"));
    std::vector<std::string> log;
    Recorder first(document, "1", log);
    Recorder second(document, "2", log);
    Recorder third(document, "3", log);
    document.addWatcher(second);
    document.addWatcher(first);
    document.addWatcher(third);
    document.replace(0, 1, "");
    document.removeWatcher(first);
    document.removeWatcher(second);
    document.removeWatcher(third);
    EXPECT_EQ(log, (std::vector<std::string>{"2 before 0:a:0 of 3", "1 before 0:a:0 of 3", "3 before 0:a:0 of 3",
                                             "2 after 0,1,0 of 2", "1 after 0,1,0 of 2", "3 after 0,1,0 of 2"}));
}

TEST(DocumentWatchers, ARemovedWatcherIsNoLongerTold)
{
    Document document;
    std::vector<std::string> log;
    Recorder kept(document, "kept", log);
    Recorder removed(document, "removed", log);
    document.addWatcher(removed);
    document.addWatcher(kept);
    document.replace(0, 0, "ab");
    document.removeWatcher(removed);
    log.clear();
    document.replace(2, 0, "c");
    document.undo();
    document.removeWatcher(kept);
    document.redo();
    EXPECT_EQ(log, (std::vector<std::string>{"kept before 2::1 of 2", "kept after 2,0,1 of 3", "kept before 2:c:0 of 3",
                                             "kept after 2,1,0 of 2"}));
}

// One that starts watching while a change is told hears that change neither
// before nor after, and every one after it.
TEST(DocumentWatchers, AWatcherAddedWhileAChangeIsToldIsToldFromTheNextChangeOn)
{
    Document document;
    std::vector<std::string> log;
    Recorder late(document, "late", log);
    bool added = false;
    const DocumentWatching adding(
        document, [](const Change&) {},
        [&](const Change&) {
            if (!std::exchange(added, true))
                document.addWatcher(late);
        });
    document.replace(0, 0, "ab");
    EXPECT_TRUE(log.empty());
    document.replace(0, 1, "");
    document.removeWatcher(late);
    EXPECT_EQ(log, (std::vector<std::string>{"late before 0:a:0 of 2", "late after 0,1,0 of 1"}));
}

} // namespace
