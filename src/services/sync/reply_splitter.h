#pragma once

#include <cstddef>
#include <functional>
#include <string>

// Cuts the reply, a JSON array of objects, into the texts of its elements without
// reading them: only the array's own syntax, the strings' ends and the nesting are
// followed. Each element's text is then read on a converting thread (a text that is
// not JSON is found there).
class ReplySplitter
{
public:
    explicit ReplySplitter(std::function<void(std::string &&element)> onElement) : m_onElement(std::move(onElement)) {}

    // The next slice of the reply; `onElement` gets each element whose text ends in it.
    // Throws RecordFormatError for a reply that is not a JSON array of objects or that
    // nests deeper than BoundedJson allows.
    void feed(const char *p, size_t n);
    // The reply has ended.
    void finish();

private:
    enum class State { BeforeArray, FirstElement, NextElement, InElement, AfterElement, AfterArray };

    [[noreturn]] static void notJson();
    static bool startsValue(char c);
    // Copies the element's text up to its end (or the end of the slice).
    const char *scanElement(const char *p, const char *end);

    std::function<void(std::string &&)> m_onElement;
    State m_state = State::BeforeArray;
    bool m_atStart = true;
    int m_bom = 0;
    std::string m_element;
    int m_depth = 0; // of the element being read, its own object counted
    bool m_inString = false;
    bool m_escaped = false; // a backslash in a string ended the slice before
};
