#pragma once

#include <QString>

// Small text helpers used throughout the program. Positions are 1-based,
// as in the SQL and messages the program composes.
namespace tvx {

bool IsBlank(const QString& s);
int PosOf(const QString& sub, const QString& s);
QString LeftStr(const QString& s, int n);
QString RightStr(const QString& s, int n);
QString MidFrom(const QString& s, int p);
QString CopySafe(const QString& s, int p, int n);
QString RepeatChar(QChar c, int n);
QString ZeroPad(qint64 i, int width);
QString ReplaceAll(const QString& s, const QString& find, const QString& replacement);
int CountItems(const QString& s, const QString& sep);
QString GetItem(const QString& s, int i, const QString& sep);

} // namespace tvx
