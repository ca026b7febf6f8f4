#pragma once

#include "foundation/db/Connection.h"

#include <QDate>
#include <QString>

#include <exception>
#include <optional>

namespace tvx {

// What a computation reads from the screen: the date D, the office key
// ("*" = all offices, else a branch code) and the mode (quick when true).
struct EodInputs {
    QDate tgl;
    QString kantor;
    bool quick = true;
};

// The person at the screen, as far as a computation needs them: the
// connection prompt and the stop button. Called on the thread that runs the
// computation.
class EodHost {
public:
    virtual ~EodHost() = default;
    // "Terjadi gangguan koneksi...coba lagi ?": true for Yes.
    virtual bool retryAfterConnectionError() = 0;
    // The user answered No: both elapsed-time timers stop.
    virtual void connectionDeclined() = 0;
    // The run was stopped ("Batal"); the computation ends at its next query.
    virtual bool cancelRequested() const { return false; }
};

// Asks through the program's notifier on the calling thread.
class NoticeHost : public EodHost {
public:
    bool retryAfterConnectionError() override;
    void connectionDeclined() override {}
};

// Thrown when the host asked the computation to stop.
class EodCancelled : public std::exception {
public:
    const char* what() const noexcept override { return "EOD computation stopped"; }
};

inline const QString kConnectionPrompt = QStringLiteral("Terjadi gangguan koneksi...coba lagi ?");

// Runs sql on the core connection (CoreConnection) under the connection
// prompt: on an error the host is asked, Yes runs it again (as often as the
// user says Yes), No tells the host and gives no result. A stop requested
// by the host ends it with EodCancelled instead of a prompt.
std::optional<ResultSet> OpenPrompted(EodHost& host, const QString& sql);

// Throws EodCancelled when the host asked to stop.
void CheckCancelled(const EodHost& host);

} // namespace tvx
