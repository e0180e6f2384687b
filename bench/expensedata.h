#pragma once

#include <QString>

// A database of 200,000 expenses over 10 babies and 15 years (2012-2026), made once per
// benchmark run in a temporary folder and opened with the same key and settings the
// program uses.
namespace BenchData {
constexpr int kBabies = 10;
constexpr int kRows = 200000;
constexpr int kFirstYear = 2012;
constexpr int kYears = 15;

QString databasePath(); // creates the database on first use
QString key();
} // namespace BenchData
