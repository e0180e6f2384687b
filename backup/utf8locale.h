#pragma once

#include <clocale>
#include <locale.h>

/// Puts the calling thread in the locale name (its character type only) while this
/// lives, and back into the one it had.
class ThreadLocale
{
public:
    explicit ThreadLocale(const char *name)
        : m_locale(newlocale(LC_CTYPE_MASK, name, locale_t(nullptr)))
    {
        if (m_locale)
            m_previous = uselocale(m_locale);
    }
    ~ThreadLocale()
    {
        if (m_locale) {
            uselocale(m_previous);
            freelocale(m_locale);
        }
    }
    ThreadLocale(const ThreadLocale &) = delete;
    ThreadLocale &operator=(const ThreadLocale &) = delete;

private:
    locale_t m_locale;
    locale_t m_previous = nullptr;
};

/// libarchive turns entry names into the current locale's character set and marks them
/// UTF-8 in a ZIP when that set is UTF-8. Under the "C" locale of a cron job or a bare
/// terminal, Chinese names would not survive that, so the thread that reads or writes an
/// archive works in C.UTF-8 while this lives.
class Utf8ThreadLocale : public ThreadLocale
{
public:
    Utf8ThreadLocale()
        : ThreadLocale("C.UTF-8")
    {}
};
