#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

/// The first character of text that is not an ASCII digit; "-" when there is none.
QString FirstNonDigit(const QString &text);

/// The ASCII digits of text, in order; "0" when there are none.
QString DigitsOnly(const QString &text);

/// Splits text into pieces at delimiter. A piece also ends at a blank or control
/// character, and blanks/control characters between pieces are skipped. A piece that
/// starts with a double quote runs to its closing quote and is taken whole, without the
/// quotes and with doubled quotes reduced to one. A delimiter at the very end adds an
/// empty last piece. The list must be given; it is cleared first.
void SplitDelimited(QChar delimiter, const QString &text, QStringList *pieces);

/// The value form of a check-box setting: "0" and "False" are unchecked, any other whole
/// number and "True" are checked; anything else (an empty or missing row) is unchecked.
bool SettingIsChecked(const QString &value);

/// A readable size of a file or a copy: "512 KB", "3.4 MB", "1.20 GB".
QString SizeText(qint64 bytes);
