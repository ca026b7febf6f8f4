#pragma once

#include <QDate>
#include <QList>
#include <QString>

namespace tvx {

// One month of the three ratios, in percent with two decimals.
struct RatioMonth {
    int year = 0;
    int month = 0;
    double npl = 0;
    double fid = 0;
    double cr = 0;
};

// The twelve months up to D's month for the office key, each ratio as its
// button computes it for that month (the same bases and switches); a
// month without base, or a ratio switched off, counts 0.
QList<RatioMonth> RatioHistory(const QString& kantor, const QDate& d);

} // namespace tvx
