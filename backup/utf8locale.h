#pragma once

#include <clocale>
#include <locale.h>

/// libarchive turns entry names into the current locale's character set. Under the
/// "C" locale of a cron job or a bare terminal, Chinese names would not survive that, so
/// the thread that reads or writes an archive works in C.UTF-8 while this lives.
class Utf8ThreadLocale
{
public:
    Utf8ThreadLocale()
        : m_utf8(newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(nullptr)))
    {
        if (m_utf8)
            m_previous = uselocale(m_utf8);
    }
    ~Utf8ThreadLocale()
    {
        if (m_utf8) {
            uselocale(m_previous);
            freelocale(m_utf8);
        }
    }
    Utf8ThreadLocale(const Utf8ThreadLocale &) = delete;
    Utf8ThreadLocale &operator=(const Utf8ThreadLocale &) = delete;

private:
    locale_t m_utf8;
    locale_t m_previous = nullptr;
};
