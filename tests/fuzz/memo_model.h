#pragma once

#include "memo/document.h"

#include <cstddef>
#include <string>
#include <vector>

// The plain model the fuzzed document is checked against: its text as a
// std::string and its undo history as whole texts.

inline bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\xA0';
}

// One step of the history: the text on the other side of it, what it holds
// against the undo budget, and where undoing and redoing it puts the caret.
struct ModelStep {
    std::string text;
    // The characters the step took away and put in.
    std::size_t removed = 0;
    std::size_t inserted = 0;
    // Undone: after what its first change took away (before it, for a
    // Delete). Redone: after what its last change put in.
    std::size_t undoCaret = 0;
    std::size_t redoCaret = 0;
};

// The text and its undo history as whole texts: a step saves the text as it
// was before the step, and typing that joins a step saves nothing. The steps
// to undo keep at most the document's budget of characters the text no
// longer holds, dropping the oldest but never the latest.
struct Model {
    using EditKind = charcount::memo::EditKind;
    static constexpr std::size_t kBudget = charcount::memo::Document::kUndoBudget;

    std::string text;
    std::vector<ModelStep> undo;
    std::vector<ModelStep> redo;
    // The last step is typing that may go on: at `typedEnd` for insertions,
    // at `removedAt` for removals.
    bool typing = false;
    bool typingInserts = false;
    std::size_t typedEnd = 0;
    std::size_t removedAt = 0;
    int depth = 0;
    bool stepStarted = false;

    void newStep(std::size_t position, std::size_t removed, bool forward)
    {
        undo.push_back({text, 0, 0, position + (forward ? 0 : removed), 0});
        typing = false;
    }

    void replace(std::size_t position, std::size_t removed, const std::string& inserted, EditKind kind)
    {
        if (removed == 0 && inserted.empty())
            return;
        redo.clear();
        const bool forward = kind == EditKind::ForwardDelete;
        if (depth > 0) {
            if (!stepStarted)
                newStep(position, removed, forward);
            stepStarted = true;
            typing = false;
        } else if (kind == EditKind::Typing) {
            const bool insertion = removed == 0;
            const bool startsWord =
                !inserted.empty() && !isSpace(inserted.front()) && position > 0 && isSpace(text[position - 1]);
            const bool joins = typing
                               && (insertion ? typingInserts && position == typedEnd && !startsWord
                                             : inserted.empty() && !typingInserts
                                                   && (position + removed == removedAt || position == removedAt));
            if (!joins)
                newStep(position, removed, false);
            else if (!insertion && position == removedAt) // Delete goes on to the right
                undo.back().undoCaret += removed;
            typing = true;
            typingInserts = !inserted.empty();
            typedEnd = position + inserted.size();
            removedAt = position;
        } else {
            newStep(position, removed, forward);
        }
        undo.back().removed += removed;
        undo.back().inserted += inserted.size();
        undo.back().redoCaret = position + inserted.size();
        text.replace(position, removed, inserted);
        trim();
    }

    // A load keeps the text it replaces for undo only up to the budget.
    void load(const std::string& loaded)
    {
        if (text.empty() && loaded.empty())
            return;
        if (text.size() > kBudget) {
            clearHistory();
            text = loaded;
            return;
        }
        replace(0, text.size(), loaded, EditKind::Other);
    }

    void clearHistory()
    {
        undo.clear();
        redo.clear();
        typing = false;
        stepStarted = false;
    }

    // Undoes (from `undo` to `redo`) or redoes a step; returns the caret.
    std::size_t stepBack(std::vector<ModelStep>& from, std::vector<ModelStep>& to, bool undoing)
    {
        ModelStep step = std::move(from.back());
        from.pop_back();
        const std::size_t caret = undoing ? step.undoCaret : step.redoCaret;
        std::swap(step.text, text);
        to.push_back(std::move(step));
        typing = false;
        stepStarted = false;
        return caret;
    }

    std::size_t held() const
    {
        std::size_t held = 0;
        for (const ModelStep& step : undo)
            held += step.removed;
        for (const ModelStep& step : redo)
            held += step.inserted;
        return held;
    }

    void trim()
    {
        std::size_t dropped = 0;
        for (std::size_t held = this->held(); undo.size() - dropped > 1 && held > kBudget; ++dropped)
            held -= undo[dropped].removed;
        undo.erase(undo.begin(), undo.begin() + static_cast<std::ptrdiff_t>(dropped));
    }
};
