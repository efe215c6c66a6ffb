#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The plain model the fuzzed document is checked against: its text as a
// std::string and its undo history as whole texts.

inline bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\xA0';
}

// The text and its undo history as whole texts: a step saves the text as it
// was before the step, and typing that joins a step saves nothing.
struct Model {
    std::string text;
    std::vector<std::string> undo;
    std::vector<std::string> redo;
    // The last step is typing that may go on: at `typedEnd` for insertions,
    // at `removedAt` for removals.
    bool typing = false;
    bool typingInserts = false;
    std::size_t typedEnd = 0;
    std::size_t removedAt = 0;
    int depth = 0;
    bool stepStarted = false;

    void newStep()
    {
        undo.push_back(text);
        typing = false;
    }

    void replace(std::size_t position, std::size_t removed, const std::string& inserted, bool typed)
    {
        if (removed == 0 && inserted.empty())
            return;
        redo.clear();
        if (depth > 0) {
            if (!stepStarted)
                newStep();
            stepStarted = true;
            typing = false;
        } else if (typed) {
            const bool insertion = removed == 0;
            const bool startsWord =
                !inserted.empty() && !isSpace(inserted.front()) && position > 0 && isSpace(text[position - 1]);
            const bool joins = typing
                               && (insertion ? typingInserts && position == typedEnd && !startsWord
                                             : inserted.empty() && !typingInserts
                                                   && (position + removed == removedAt || position == removedAt));
            if (!joins)
                newStep();
            typing = true;
            typingInserts = !inserted.empty();
            typedEnd = position + inserted.size();
            removedAt = position;
        } else {
            newStep();
        }
        text.replace(position, removed, inserted);
    }

    void load(const std::string& loaded)
    {
        if (text.empty() && loaded.empty())
            return;
        replace(0, text.size(), loaded, false);
    }

    void stepBack(std::vector<std::string>& from, std::vector<std::string>& to)
    {
        to.push_back(text);
        text = from.back();
        from.pop_back();
        typing = false;
        stepStarted = false;
    }
};
