#pragma once

#include "memoarea/MemoArea.h"

#include "core/count.h"
#include "core/text.h"

#include <cstddef>
#include <filesystem>
#include <string_view>

// The text area. Everything the program knows of it goes through this small
// interface. It holds only characters that have a Windows-1251 code: any
// other becomes '?' as it enters (typing, paste, drop, input method).
class TMemo : public charcount::memoarea::MemoArea {
    Q_OBJECT
public:
    // The longest text the memo takes, in characters: the longest a Count
    // can count. The memo stores the text as it was loaded, one byte a
    // character, so that this is a matter of memory alone.
    static constexpr std::size_t Capacity = charcount::memo::Document::kCapacity;

    // The memo's lines: loading them from a file replaces the whole text.
    class TLines {
    public:
        explicit TLines(TMemo& memo)
            : memo_(memo)
        {
        }

        // Loads the file with the memo's capacity. When the file's text equals
        // the memo's, the memo is untouched (caret, selection, undo history);
        // otherwise it replaces the whole content in one step that Ctrl+Z
        // undoes while the text it replaces is at most
        // memo::Document::kUndoBudget characters (a larger one is dropped
        // with the undo history, so that loads never pile up texts).
        // Throws charcount::LoadError and leaves the memo as it was.
        void LoadFromFile(const std::filesystem::path& path);

    private:
        TMemo& memo_;
    };

    // A memo holds at most `capacity` characters: a load over it fails and
    // an edit past it is refused with the error box, the text unchanged.
    explicit TMemo(QWidget* parent = nullptr, std::size_t capacity = Capacity);

    // The whole text, every line break CR LF.
    charcount::Text Text() const;

    // How many characters of the text equal `needle`, as
    // memo::Document::count counts them.
    charcount::Count countCharacter(std::string_view needle) const;

    TLines& Lines() { return lines_; }

private:
    TLines lines_{*this};
};
