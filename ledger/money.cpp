#include "ledger/money.h"

#include <QLocale>

namespace {
// The user's locale (QLocale's default follows the system's). A bare session's "C"
// locale knows no currency; the interface is Chinese, so it falls back to China's.
QLocale moneyLocale()
{
    const QLocale locale;
    if (locale.language() == QLocale::C)
        return QLocale(QLocale::Chinese, QLocale::China);
    return locale;
}
} // namespace

QString MoneyText(double amount)
{
    return moneyLocale().toCurrencyString(amount);
}

QString YuanText(double amount)
{
    QLocale locale = moneyLocale();
    locale.setNumberOptions(QLocale::DefaultNumberOptions); // grouped digits always
    const QString digits = locale.toString(qAbs(amount), 'f', 2);
    // The sign goes before the whole text, as the format's single section puts it.
    const bool negative = amount < 0 && digits != locale.toString(0.0, 'f', 2);
    return (negative ? QStringLiteral("-") : QString()) + QStringLiteral("￥") + digits + u' ';
}
