/*
 * Lists the scheduled events of the database that the grid's connection currently uses, read-only.
 * definition builds a SELECT over information_schema.EVENTS whose WHERE, WHERE2, ORDER and LIMIT
 * parts are macros; it fixes ORDER, and PrepareQuery sets WHERE before each open.
 */
#include "Tfr_MonitorEventMySQL.h"

#include "foundation/db/Connection.h"
#include "foundation/util/SqlQuote.h"

namespace tvx {
namespace {

GridScreenDefinition definition()
{
    GridScreenDefinition d;
    d.caption = QStringLiteral("Monitor Event");
    d.queryName = QStringLiteral("MyQMasterEvent");
    d.sql = QStringLiteral("SELECT `EVENT_SCHEMA`, `EVENT_NAME`, `DEFINER`, `EVENT_TYPE`, `INTERVAL_VALUE`, "
                           "`INTERVAL_FIELD`, `STARTS`, `ENDS`, `STATUS`, \n    `ON_COMPLETION`, `CREATED`, "
                           "`LAST_ALTERED`, `LAST_EXECUTED`\nFROM `information_schema`.`EVENTS`\n&WHERE\n&WHERE2\n"
                           "&ORDER\n&LIMIT");
    // Ranks interval units as SECOND 1, MINUTE 2, HOUR 3, DAY 4 and anything else 9. A NULL unit
    // fails every comparison and also gets 9. Within a schema, a per-second event therefore sorts
    // before a daily one, and ties sort by last run, newest first.
    d.macros = {{QStringLiteral("ORDER"),
                 QStringLiteral("ORDER BY EVENT_SCHEMA, \r\n            IF(`INTERVAL_FIELD`='SECOND', 1, "
                                "\r\n                IF(`INTERVAL_FIELD`='MINUTE', 2, \r\n"
                                "                    IF(`INTERVAL_FIELD`='HOUR', 3, \r\n"
                                "                        IF(`INTERVAL_FIELD`='DAY', 4, 9)))), "
                                "`LAST_EXECUTED` DESC")}};
    d.frozenFirstColumn = true;
    const QString time = QStringLiteral("dd/MM/yyyy HH:mm:ss");
    // One column per field with default title and width; only the five date-time fields get the
    // day-first format.
    for (const char* field :
         {"EVENT_SCHEMA", "EVENT_NAME", "DEFINER", "EVENT_TYPE", "INTERVAL_VALUE", "INTERVAL_FIELD", "STARTS", "ENDS",
          "STATUS", "ON_COMPLETION", "CREATED", "LAST_ALTERED", "LAST_EXECUTED"}) {
        GridScreenColumn c;
        c.field = QString::fromLatin1(field);
        if (c.field == u"STARTS" || c.field == u"ENDS" || c.field == u"CREATED" || c.field == u"LAST_ALTERED" ||
            c.field == u"LAST_EXECUTED")
            c.format = time;
        d.columns << c;
    }
    return d;
}

} // namespace

Tfr_MonitorEventMySQL::Tfr_MonitorEventMySQL(QWidget* parent)
    : GridScreen(definition(), parent),
      MyQMasterEvent(Dataset())
{
}

void Tfr_MonitorEventMySQL::PrepareQuery()
{
    // Runs before every open, so a switch of database shows on the next refresh. The name goes
    // through QuotedStr to become a string literal.
    MyQMasterEvent.setMacro(QStringLiteral("WHERE"),
                            QStringLiteral("WHERE EVENT_SCHEMA=") + QuotedStr(DatasetConnection().currentDatabase()));
}

} // namespace tvx
