#include "TextMatcher.h"

#include "AsciiBytes.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tvx {

// A filter beginning with "=" (a value picked from a column's list) wants
// exactly that text; any other filter is a part of the shown text.
bool MatchesColumnFilter(const QString& shown, const QString& filter)
{
    if (filter.startsWith(u'='))
        return shown.compare(QStringView(filter).mid(1), Qt::CaseInsensitive) == 0;
    return shown.contains(filter, Qt::CaseInsensitive);
}

TextMatcher::TextMatcher(const QString& needle, bool whole)
    : m_needle(needle),
      m_whole(whole)
{
    const QByteArray utf8 = needle.toUtf8();
    m_ascii = IsAsciiOnly(utf8.constData(), size_t(utf8.size()));
    m_digits = !whole && !utf8.isEmpty() && std::all_of(utf8.cbegin(), utf8.cend(), IsAsciiDigit);
    if (m_ascii) {
        m_lower.reserve(size_t(utf8.size()));
        for (char c : utf8) {
            m_letters = m_letters || (LowerAscii(c) != c || (c >= 'a' && c <= 'z'));
            m_lower += LowerAscii(c);
        }
    }
}

// An ASCII needle: bytes decide, except that a text with other characters
// may hold letters that fold to ASCII ones (the Kelvin sign to "k").
TextMatcher::Result TextMatcher::matchBytes(const char* data, size_t length) const
{
    if (!m_ascii)
        return Undecided;
    if (m_letters && !IsAsciiOnly(data, length))
        return Undecided;
    const size_t n = m_lower.size();
    if (m_whole) {
        if (length != n)
            return m_letters || IsAsciiOnly(data, length) ? No : Undecided;
        for (size_t i = 0; i < n; ++i) {
            if (LowerAscii(data[i]) != m_lower[i])
                return No;
        }
        return Yes;
    }
    if (n == 0)
        return Yes;
    if (length < n)
        return No;
    if (!m_letters) {
        const char first = m_lower[0];
        const char* end = data + length - n + 1;
        for (const char* p = data; p < end; ++p) {
            p = static_cast<const char*>(std::memchr(p, first, size_t(end - p)));
            if (!p)
                return No;
            if (std::memcmp(p, m_lower.data(), n) == 0)
                return Yes;
        }
        return No;
    }
    for (size_t i = 0; i + n <= length; ++i) {
        size_t k = 0;
        while (k < n && LowerAscii(data[i + k]) == m_lower[k])
            ++k;
        if (k == n)
            return Yes;
    }
    return No;
}

// First and last byte of the needle compared sixteen places at a time;
// only where both agree are the bytes between compared.
const char* TextMatcher::findIn(const char* data, size_t length) const
{
    const size_t n = m_lower.size();
    if (!m_digits || length < n)
        return nullptr;
    const char* needle = m_lower.data();
#if defined(__SSE2__)
    // The last sixteen places are looked at again from the end rather
    // than one by one.
    if (length >= n - 1 + 16) {
        const __m128i first = _mm_set1_epi8(needle[0]);
        const __m128i last = _mm_set1_epi8(needle[n - 1]);
        const size_t lastStart = length - (n - 1) - 16;
        for (size_t i = 0;; i += 16) {
            if (i > lastStart)
                i = lastStart;
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i + n - 1));
            unsigned mask =
                unsigned(_mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, first), _mm_cmpeq_epi8(b, last))));
            while (mask != 0) {
                const size_t at = i + size_t(__builtin_ctz(mask));
                if (n <= 2 || std::memcmp(data + at + 1, needle + 1, n - 2) == 0)
                    return data + at;
                mask &= mask - 1;
            }
            if (i == lastStart)
                return nullptr;
        }
    }
#endif
    for (size_t i = 0; i + n <= length; ++i) {
        if (data[i] == needle[0] && data[i + n - 1] == needle[n - 1] && std::memcmp(data + i, needle, n) == 0)
            return data + i;
    }
    return nullptr;
}

bool TextMatcher::matchText(const QString& shown) const
{
    return MatchesColumnFilter(shown, m_whole ? QStringLiteral("=") + m_needle : m_needle);
}

bool TextMatcher::matches(const std::string& shown) const
{
    const Result r = matchBytes(shown.data(), shown.size());
    if (r != Undecided)
        return r == Yes;
    return matchText(QString::fromUtf8(shown.data(), qsizetype(shown.size())));
}

} // namespace tvx
