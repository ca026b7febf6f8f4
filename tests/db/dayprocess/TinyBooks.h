#pragma once

#include "foundation/db/Connection.h"

#include <QDate>
#include <QList>
#include <QString>

#include <initializer_list>

namespace tvx::test {

// A core database with the demo's schema and routines and books written by
// the test line by line, for the cases a generated bank does not show:
// offices 001 (head office, with cash office 004) and 002 (with cash
// office 005), a small chart of accounts, weekends off. reset() empties
// every table the tests write and puts the base rows back.
class TinyBooks {
public:
    static inline const QString kName = QStringLiteral("tvx_eod_tiny");

    TinyBooks();
    ~TinyBooks();
    Connection& db() { return *m_db; }

    void reset();

    struct Line {
        const char* kodePerk;
        double debet;
        double kredit;
    };
    // One journal (transaksi_master with its lines); returns its trans_id.
    qint64 post(const QDate& date, const QString& office, std::initializer_list<Line> lines,
                const QString& kodeJurnal = QStringLiteral("UMUM"), const QString& modul = QStringLiteral("GL"));
    // The stored reports of every office for the days from..to.
    void storeReports(const QDate& from, const QDate& to);
    void setParam(const QString& id, const QString& value);
    void exec(const QString& sql);

private:
    std::unique_ptr<Connection> m_db;
};

} // namespace tvx::test
