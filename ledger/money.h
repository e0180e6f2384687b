#pragma once

#include <QString>

/// An amount as currency in the user's regional settings: the locale's symbol and its
/// place, thousands separators and currency decimals ("¥1,234.50" in China).
QString MoneyText(double amount);

/// The expense and lucky-money grids' display form "￥#,###0.00 ": a full-width yuan
/// sign, grouped digits, two decimals and a trailing blank ("￥1,234.50 ").
QString YuanText(double amount);
