/*
 * Loads the immunization schedule table and reads vaccine names as parents type them.
 * ParseSchedule turns CSV lines into ScheduleDose rows, reading validity cells into dates and
 * deadline text into numeric latest ages. NationalSchedule parses the compiled-in table once and
 * stops the program if it is missing or unreadable. SeriesNamedIn and PathNamedIn normalise the
 * typed text, then match Chinese words anywhere in it and Latin abbreviations as whole tokens. The
 * small helpers map between schedule abbreviations, series and the live or inactivated path.
 */
#include "growth/vaccineschedule.h"

#include <QFile>
#include <QRegularExpression>

namespace {

// A line must split into exactly this many cells; the last cell is not read.
constexpr int kColumns = 10;

// Empty text gives an invalid date, meaning "still in force" for validTo and a rejected line for
// validFrom. Four characters are read as a year and give its first day; anything else must be an
// ISO date, or the result is invalid.
QDate readValidity(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {};
    if (t.size() == 4) // a year alone: from its first day
        return QDate(t.toInt(), 1, 1);
    return QDate::fromString(t, Qt::ISODate);
}

// Case-sensitive. "before 2 year" gives latestMonths 24. "within N h" rounds up to whole days: 24h
// gives 1 and 36h gives 2. With neither pattern, both limits stay unset.
void readDeadline(ScheduleDose &dose)
{
    static const QRegularExpression before(QStringLiteral("before\\s+(\\d+)\\s+(month|year)"));
    static const QRegularExpression within(QStringLiteral("within\\s+(\\d+)\\s*h"));
    if (const auto m = before.match(dose.deadlineRule); m.hasMatch()) {
        const int n = m.captured(1).toInt();
        dose.latestMonths = m.captured(2) == u"year" ? n * 12 : n;
    } else if (const auto h = within.match(dose.deadlineRule); h.hasMatch()) {
        dose.latestDays = (h.captured(1).toInt() + 23) / 24;
    }
}

struct NameRule
{
    VaccineSeries series;
    // The same word may sit under more than one series, as the combined-vaccine words do, so a
    // name can count for several series.
    QStringList words;  // Chinese names, found anywhere in the text
    // Compared against whole tokens, so "DT" does not match inside "DTAP".
    QStringList tokens; // Latin abbreviations, matched as whole words
};

const QList<NameRule> &nameRules()
{
    static const QList<NameRule> rules{
        {VaccineSeries::HepB, {QStringLiteral("乙肝"), QStringLiteral("乙型肝炎")}, {QStringLiteral("HEPB"), QStringLiteral("HBV")}},
        {VaccineSeries::BCG, {QStringLiteral("卡介")}, {QStringLiteral("BCG")}},
        {VaccineSeries::Polio,
         {QStringLiteral("脊灰"), QStringLiteral("脊髓灰质炎"), QStringLiteral("小儿麻痹"), QStringLiteral("糖丸"),
          QStringLiteral("五联")},
         {QStringLiteral("IPV"), QStringLiteral("SIPV"), QStringLiteral("OPV"), QStringLiteral("BOPV"), QStringLiteral("TOPV")}},
        {VaccineSeries::DTaP,
         {QStringLiteral("百白破"), QStringLiteral("白破"), QStringLiteral("百日咳"), QStringLiteral("五联"),
          QStringLiteral("四联")},
         {QStringLiteral("DTAP"), QStringLiteral("DTP"), QStringLiteral("DT")}},
        {VaccineSeries::MMR,
         {QStringLiteral("麻腮风"), QStringLiteral("麻风腮"), QStringLiteral("麻腮"), QStringLiteral("麻风"),
          QStringLiteral("麻疹")},
         {QStringLiteral("MMR"), QStringLiteral("MR")}},
        {VaccineSeries::JE, {QStringLiteral("乙脑"), QStringLiteral("乙型脑炎"), QStringLiteral("日本脑炎")},
         {QStringLiteral("JE"), QStringLiteral("JEL"), QStringLiteral("JEI")}},
        {VaccineSeries::MPSV, {QStringLiteral("流脑"), QStringLiteral("脑膜炎球菌"), QStringLiteral("流行性脑脊髓膜炎")},
         {QStringLiteral("MPSV"), QStringLiteral("MPCV"), QStringLiteral("MPV")}},
        {VaccineSeries::HepA, {QStringLiteral("甲肝"), QStringLiteral("甲型肝炎"), QStringLiteral("甲乙肝")},
         {QStringLiteral("HEPA"), QStringLiteral("HAV")}},
    };
    return rules;
}

// Full-width letters and digits become plain ones, letters upper case, blanks go.
QString normalised(const QString &typed)
{
    // NFKC folding plus upper case lets the upper-case rule tokens match. Removing every blank
    // also joins split words, so "DT AP" becomes "DTAP".
    QString text = typed.normalized(QString::NormalizationForm_KC).toUpper();
    text.remove(QRegularExpression(QStringLiteral("\\s")));
    return text;
}

QStringList latinTokens(const QString &text)
{
    // Maximal runs of capital letters and digits; hyphens and Chinese characters separate them, so
    // "DTAP-IPV" yields DTAP and IPV.
    static const QRegularExpression word(QStringLiteral("[A-Z0-9]+"));
    QStringList tokens;
    for (auto it = word.globalMatch(text); it.hasNext();)
        tokens.append(it.next().captured());
    return tokens;
}

} // namespace

bool ScheduleDose::inForceOn(const QDate &date) const
{
    // An invalid bound leaves that side open; both ends are inclusive.
    return (!validFrom.isValid() || date >= validFrom) && (!validTo.isValid() || date <= validTo);
}

QString ScheduleDose::plainName() const
{
    // Text before the first '('; the whole name when there is none.
    const qsizetype bracket = vaccine.indexOf(u'(');
    return bracket < 0 ? vaccine : vaccine.left(bracket);
}

// The first line is skipped as the column names, and blank lines are skipped. Any bad line ends
// parsing with an empty list and, when error is given, a message naming the 1-based line number (i
// + 1).
QList<ScheduleDose> ParseSchedule(const QByteArray &csv, QString *error)
{
    QList<ScheduleDose> doses;
    const QStringList lines = QString::fromUtf8(csv).split(u'\n');
    for (int i = 1; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        if (line.isEmpty())
            continue;
        // A plain comma split with no quoting: a cell holding a comma changes the cell count, and
        // the line is rejected.
        const QStringList cells = line.split(u',');
        bool ageOk = false;
        std::optional<VaccineSeries> series;
        ScheduleDose dose;
        if (cells.size() == kColumns) {
            dose.vaccine = cells[0].trimmed();
            dose.abbr = cells[1].trimmed();
            // A non-number becomes 0, which the doseNo < 1 check rejects; totalDoses is not
            // checked.
            dose.doseNo = cells[2].toInt();
            dose.totalDoses = cells[3].toInt();
            dose.ageLabel = cells[4].trimmed();
            dose.ageMonths = cells[5].toInt(&ageOk);
            dose.deadlineRule = cells[6].trimmed();
            dose.validFrom = readValidity(cells[7]);
            dose.validTo = readValidity(cells[8]);
            series = SeriesOfAbbr(dose.abbr);
        }
        // A missing start date rejects the row, while a missing end date just leaves it open.
        if (!ageOk || !series || dose.doseNo < 1 || !dose.validFrom.isValid()) {
            if (error)
                *error = QStringLiteral("免疫程序表第%1行无法读取：%2").arg(i + 1).arg(line);
            return {};
        }
        dose.series = *series;
        readDeadline(dose);
        doses.append(dose);
    }
    return doses;
}

const QList<ScheduleDose> &NationalSchedule()
{
    // Built once, on the first call; C++ makes this static initialisation run a single time even
    // across threads.
    static const QList<ScheduleDose> schedule = [] {
        QFile file(QStringLiteral(":/growth/china-nip-schedule/schedule.csv"));
        if (!file.open(QIODevice::ReadOnly))
            qFatal("the immunization schedule is not compiled in");
        QString error;
        QList<ScheduleDose> doses = ParseSchedule(file.readAll(), &error);
        if (doses.isEmpty())
            qFatal("%s", qPrintable(error));
        return doses;
    }();
    return schedule;
}

std::optional<VaccineSeries> SeriesOfAbbr(const QString &abbr)
{
    static const QList<QPair<QString, VaccineSeries>> map{
        {QStringLiteral("HepB"), VaccineSeries::HepB},   {QStringLiteral("BCG"), VaccineSeries::BCG},
        {QStringLiteral("IPV"), VaccineSeries::Polio},   {QStringLiteral("bOPV"), VaccineSeries::Polio},
        {QStringLiteral("DTaP"), VaccineSeries::DTaP},   {QStringLiteral("DT"), VaccineSeries::DTaP},
        {QStringLiteral("MMR"), VaccineSeries::MMR},     {QStringLiteral("JE-L"), VaccineSeries::JE},
        {QStringLiteral("JE-I"), VaccineSeries::JE},     {QStringLiteral("MPSV-A"), VaccineSeries::MPSV},
        {QStringLiteral("MPSV-AC"), VaccineSeries::MPSV}, {QStringLiteral("HepA-L"), VaccineSeries::HepA},
        {QStringLiteral("HepA-I"), VaccineSeries::HepA},
    };
    // Case-insensitive linear search over the fixed abbreviations.
    for (const auto &[name, series] : map) {
        if (name.compare(abbr, Qt::CaseInsensitive) == 0)
            return series;
    }
    return std::nullopt;
}

QString SeriesName(VaccineSeries series)
{
    switch (series) {
    case VaccineSeries::HepB:
        return QStringLiteral("乙肝");
    case VaccineSeries::BCG:
        return QStringLiteral("卡介苗");
    case VaccineSeries::Polio:
        return QStringLiteral("脊灰");
    case VaccineSeries::DTaP:
        return QStringLiteral("百白破");
    case VaccineSeries::MMR:
        return QStringLiteral("麻腮风");
    case VaccineSeries::JE:
        return QStringLiteral("乙脑");
    case VaccineSeries::MPSV:
        return QStringLiteral("流脑");
    case VaccineSeries::HepA:
        return QStringLiteral("甲肝");
    }
    return {};
}

bool HasPaths(VaccineSeries series)
{
    return series == VaccineSeries::JE || series == VaccineSeries::HepA;
}

QString PathAbbr(VaccineSeries series, VaccinePath path)
{
    // Any series other than JE gets the HepA stem, so this is only meaningful for the two series
    // HasPaths accepts.
    const QString stem = series == VaccineSeries::JE ? QStringLiteral("JE") : QStringLiteral("HepA");
    return stem + (path == VaccinePath::Live ? QStringLiteral("-L") : QStringLiteral("-I"));
}

std::optional<VaccinePath> PathOfAbbr(const QString &abbr)
{
    // Only the suffix is read, so "JE-L" and "HepA-L" both give Live.
    if (abbr.endsWith(QStringLiteral("-L"), Qt::CaseInsensitive))
        return VaccinePath::Live;
    if (abbr.endsWith(QStringLiteral("-I"), Qt::CaseInsensitive))
        return VaccinePath::Inactivated;
    return std::nullopt;
}

QList<VaccineSeries> SeriesNamedIn(const QString &typed)
{
    const QString text = normalised(typed);
    const QStringList tokens = latinTokens(text);
    QList<VaccineSeries> found;
    for (const NameRule &rule : nameRules()) {
        // A series counts when any of its words occurs anywhere in the text or any of its tokens
        // equals a whole token.
        const bool named = std::any_of(rule.words.begin(), rule.words.end(),
                                       [&](const QString &w) { return text.contains(w); })
                           || std::any_of(rule.tokens.begin(), rule.tokens.end(),
                                          [&](const QString &t) { return tokens.contains(t); });
        if (named)
            found.append(rule.series);
    }
    return found;
}

std::optional<VaccinePath> PathNamedIn(const QString &typed, VaccineSeries series)
{
    if (!HasPaths(series))
        return std::nullopt;
    const QString text = normalised(typed);
    // The stem is upper case because the text has already been upper-cased by normalised.
    const QString stem = series == VaccineSeries::JE ? QStringLiteral("JE") : QStringLiteral("HEPA");
    // "灭活疫苗" holds "活疫苗": the inactivated words are looked for first.
    if (text.contains(QStringLiteral("灭活")) || text.contains(stem + QStringLiteral("-I"))
        || latinTokens(text).contains(stem + u'I'))
        return VaccinePath::Inactivated;
    if (text.contains(QStringLiteral("减毒")) || text.contains(QStringLiteral("活疫苗"))
        || text.contains(stem + QStringLiteral("-L")) || latinTokens(text).contains(stem + u'L'))
        return VaccinePath::Live;
    return std::nullopt;
}
