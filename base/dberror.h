#pragma once

#include <QString>

#include <stdexcept>

// A failure of the database engine. Statements raise it; the handler that ran the
// statement stops there and the application's top-level handler shows text().
class DbError : public std::runtime_error
{
public:
    explicit DbError(const QString &text)
        : std::runtime_error(text.toStdString())
        , m_text(text)
    {}
    const QString &text() const { return m_text; }

private:
    QString m_text;
};
