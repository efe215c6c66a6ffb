#pragma once

#include "core/text.h"

#include <QPlainTextEdit>

#include <cstddef>
#include <filesystem>
#include <memory>

// The text area. Everything the program knows of it goes through this small
// interface, so that its engine can be replaced by one that holds Text
// directly. It holds only characters that have a Windows-1251 code: any
// other becomes '?' as it enters (typing, paste, drop, input method).
class TMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    // The longest text the memo takes, in characters (128 MiB). A Count holds
    // every count of it. The figure is set by what QPlainTextEdit costs in
    // memory: about 7 bytes a character for ordinary lines, but 74 for a text
    // of empty lines (a block each), so that even such a text at the capacity
    // stays near 10 GB and loads on a 24 GiB machine.
    static constexpr std::size_t Capacity = 128 * 1024 * 1024;

    // The longest run of characters with no line-break opportunity (base64,
    // a minified file, binary data) that the memo still wraps at word
    // boundaries. Qt lays out each visual line of such a run by scanning to
    // its end, so a run of n characters costs n squared over the line's
    // width: 400 KB took 8.6 s, 5 MB over 5 minutes. While a line holds a
    // longer run the whole memo wraps anywhere, which lays out in linear
    // time; a text of runs just this long lays out in about 1.5 times the
    // time of ordinary text (measured).
    static constexpr int LongestWordWrappedRun = 1000;

    // The memo's lines: loading them from a file replaces the whole text.
    class TLines {
    public:
        explicit TLines(TMemo& memo) : memo_(memo) {}

        // Loads the file with the memo's capacity. When the file's text equals
        // the memo's, the memo is untouched (cursor, selection, undo history);
        // otherwise it replaces the whole content in one step that Ctrl+Z undoes.
        // Throws charcount::LoadError and leaves the memo as it was.
        void LoadFromFile(const std::filesystem::path& path);

    private:
        TMemo& memo_;
    };

    explicit TMemo(QWidget* parent = nullptr);

    // The whole text, every line break CR LF.
    charcount::Text Text() const;

    TLines& Lines() { return lines_; }

protected:
    // Every paste passes here: the keys, the context menu, the middle click
    // and a drop.
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    void ReplaceAll(const charcount::Text& text);
    std::size_t TextLength() const;
    void KeepWithinCodePage(int position, int charsAdded);
    void WrapToFitRuns(int position, int charsAdded);

    TLines lines_{*this};
    bool replacing_ = false;
    // The lines that hold a run longer than LongestWordWrappedRun: each such
    // block carries a mark that counts itself here. Shared with the marks,
    // which the document deletes after the memo's members are gone.
    std::shared_ptr<int> longRunLines_ = std::make_shared<int>(0);
};
