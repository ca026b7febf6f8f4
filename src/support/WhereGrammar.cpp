#include "WhereGrammar.h"

#include "WhereParser.h"

#include "foundation/db/SqlScript.h"

namespace tvx {
namespace {

// Reviewed: functions of dates, texts and numbers, control flow and the
// aggregates of a subquery. Left out on purpose: locks (GET_LOCK, ...),
// SLEEP and BENCHMARK, files (LOAD_FILE), XML (EXTRACTVALUE, UPDATEXML,
// whose errors quote data), information functions (USER, DATABASE,
// VERSION, CONNECTION_ID, LAST_INSERT_ID, ...), sequences, JSON and every
// loadable or stored function.
const char* const kFunctions[] = {
    // dates and times
    "adddate", "addtime", "convert_tz", "curdate", "current_date", "current_time", "current_timestamp", "curtime",
    "date", "datediff", "date_add", "date_format", "date_sub", "day", "dayname", "dayofmonth", "dayofweek", "dayofyear",
    "extract", "from_days", "from_unixtime", "hour", "last_day", "localtime", "localtimestamp", "makedate", "maketime",
    "microsecond", "minute", "month", "monthname", "now", "period_add", "period_diff", "quarter", "second",
    "sec_to_time", "str_to_date", "subdate", "subtime", "sysdate", "time", "timediff", "timestamp", "timestampadd",
    "timestampdiff", "time_format", "time_to_sec", "to_days", "to_seconds", "unix_timestamp", "utc_date", "utc_time",
    "utc_timestamp", "week", "weekday", "weekofyear", "year", "yearweek",
    // texts
    "ascii", "bin", "bit_length", "cast", "char", "char_length", "character_length", "concat", "concat_ws", "convert",
    "elt", "field", "find_in_set", "format", "hex", "insert", "instr", "lcase", "left", "length", "locate", "lower",
    "lpad", "ltrim", "mid", "oct", "octet_length", "ord", "position", "quote", "regexp_instr", "regexp_replace",
    "regexp_substr", "repeat", "replace", "reverse", "right", "rpad", "rtrim", "soundex", "space", "strcmp", "substr",
    "substring", "substring_index", "trim", "ucase", "unhex", "upper",
    // numbers
    "abs", "ceil", "ceiling", "conv", "floor", "greatest", "least", "mod", "round", "sign", "sqrt", "pow", "power",
    "exp", "ln", "log", "log10", "log2", "pi", "rand", "truncate",
    // control flow
    "if", "ifnull", "nullif", "coalesce", "isnull",
    // aggregates
    "count", "sum", "avg", "min", "max", "group_concat"};

} // namespace

const QSet<QString>& AllowedWhereFunctions()
{
    static const QSet<QString> names = [] {
        QSet<QString> s;
        for (const char* f : kFunctions)
            s.insert(QString::fromLatin1(f));
        return s;
    }();
    return names;
}

QString RefusedWhereCondition(const QString& condition, const WhereRules& rules)
{
    QStringList versioned;
    const QList<SqlToken> tokens = SqlTokens(condition, &versioned);
    // The server runs or skips such a comment by its own version: what it
    // reads cannot be told here.
    if (!versioned.isEmpty())
        return WhereRefusedText(QStringLiteral("komentar berversi ") + versioned.first());
    const QList<WhereLexeme> lexemes = WhereLexemes(tokens);
    if (lexemes.isEmpty())
        return QString();
    try {
        WhereParser parser(lexemes, rules);
        parser.condition();
    } catch (const WhereRefused& r) {
        return r.message;
    }
    return QString();
}

} // namespace tvx
