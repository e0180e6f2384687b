#pragma once

#include <QString>

#include <stdexcept>

// A failure that ends the handler it happens in and whose text the user reads. The
// top-level handler shows it; the kinds below say where it came from.
class UserError : public std::runtime_error
{
public:
    explicit UserError(const QString &text)
        : std::runtime_error(text.toStdString())
        , m_text(text)
    {}
    const QString &text() const { return m_text; }

private:
    QString m_text;
};
