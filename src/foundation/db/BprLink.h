#pragma once

#include "Command.h"
#include "Connection.h"

#include <QString>

namespace tvx {

// A link to another core-banking installation of the bank: an active row
// of the core's app_support table (flg_aktif=1, counted in id order from 0).
// Whoever works on another installation owns its link (the support table
// screen, the inbox pass), so nobody rewrites a connection that another
// screen is using. The connection is named "MyConBPR": it uses TLS and,
// when lost, asks "Koneksi id=MyConBPR terputus, reconnect ?".
class BprLink {
public:
    BprLink();
    ~BprLink();
    BprLink(const BprLink&) = delete;
    BprLink& operator=(const BprLink&) = delete;

    // Takes the settings of the row at that position from the core
    // connection; a negative position or a missing row keeps the current
    // settings (the installation's built-in ones at first). Throws DbError.
    void Prepare(int position);
    // Closes, prepares and opens. Throws DbError.
    void Connect(int position);
    void Close();
    bool IsOpen() const { return MyConBPR.isOpen(); }
    int Position() const { return m_position; }
    // The database the link opened on last (BprDatabase).
    QString Database() const;

    Connection MyConBPR{QStringLiteral("MyConBPR")};
    Command MyCommandBPR{&MyConBPR};

private:
    int m_position = -1;
};

} // namespace tvx
