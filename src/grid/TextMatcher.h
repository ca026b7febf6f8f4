#pragma once

#include <QString>

#include <string>

namespace tvx {

// Whether a shown text passes a column filter: "=text" matches the whole
// text, anything else a part of it (both without case).
bool MatchesColumnFilter(const QString& shown, const QString& filter);

// A shown text against a filter without case: a part of it, or the whole
// of it. Works on UTF-8 bytes where that gives the same answer as the text
// comparison, and says when it cannot decide.
class TextMatcher {
public:
    TextMatcher(const QString& needle, bool whole);

    enum Result { No, Yes, Undecided };
    Result matchBytes(const char* data, size_t length) const;
    // The needle is one or more ASCII digits (no case to fold).
    bool digitsOnly() const { return m_digits; }
    // Whether the bytes hold a digits-only needle anywhere (a quick look
    // over many cells at once, their length headers included).
    bool foundIn(const char* data, size_t length) const { return findIn(data, length) != nullptr; }
    // Where a digits-only needle first is in the bytes; null when nowhere.
    const char* findIn(const char* data, size_t length) const;
    bool matchText(const QString& shown) const;
    bool matches(const std::string& shown) const;

private:
    QString m_needle;
    std::string m_lower; // ASCII needle in lower case
    bool m_whole;
    bool m_ascii = false;
    bool m_letters = false;
    bool m_digits = false;
};

} // namespace tvx
