/*
 * Checks three guards on the target's server (an end-of-day run in progress, replica health and
 * the allowed hours) and gathers them in one GuardState: every guard adds a line for the approver,
 * and a guard that refuses adds the same text to the blocking list. CheckChangeGuards runs the
 * guards in a fixed order; the state is clear when none of them added a blocking line. The
 * settings come from the installation file, with a bad number falling back to the default. The
 * replica reader is one process-wide function that SetReplicaReader replaces and checkReplicas
 * calls. ChangeGuardsAllow wraps the check for the screens and shows the send or run message.
 */
#include "ChangeGuards.h"

#include "foundation/config/InstallSettings.h"
#include "foundation/config/Session.h"
#include "foundation/db/Connection.h"
#include "foundation/util/Notices.h"

#include <QRegularExpression>
#include <QTime>

#include <algorithm>

namespace tvx {
namespace {

// A function-local static, so SetReplicaReader and checkReplicas share one instance. Until a
// reader is set it is an empty std::function, which checkReplicas treats as "no replica".
ReplicaReader& replicaReader()
{
    static ReplicaReader reader;
    return reader;
}

// A value that does not parse as an integer, or is below lowest, gives InstallDefault(key). For
// example, GuardEodMinutes "0" (lowest 1) falls back to the default, while GuardReplicaLagSeconds
// "0" (lowest 0) is kept.
int settingNumber(const QString& key, int lowest)
{
    bool ok = false;
    const int n = InstallValue(Var().IniFileName, key).trimmed().toInt(&ok);
    return ok && n >= lowest ? n : InstallDefault(key).toInt();
}

// Only a trimmed value of exactly "0" turns a guard off; any other text, including an empty
// string, leaves it on.
bool settingOn(const QString& key) { return InstallValue(Var().IniFileName, key).trimmed() != u"0"; }

// An office whose end-of-day run is going: the EOD status (the view the
// status screen reads) shows it not yet done (flg_eod 0) while its last step
// is recent. A core without that view has no such information: the guard
// then lets the change pass and says so.
void checkEod(const AuthorisationTarget& target, const GuardSettings& s, GuardState& state)
{
    if (!s.eod) {
        state.lines << QStringLiteral("Pengaman EOD: tidak aktif");
        return;
    }
    // The minutes are put into the SQL as a number. ORDER BY ... DESC LIMIT 1 names only the
    // office with the most recent step.
    ResultSet running;
    try {
        running = target.connection().select(
            "SELECT kode_kantor, DATE_FORMAT(last_proses, '%Y-%m-%d %H:%i:%s') FROM " + target.database() +
            ".vbpr_status_eod WHERE flg_eod = 0 AND last_proses >= NOW() - INTERVAL " + QString::number(s.eodMinutes) +
            " MINUTE ORDER BY last_proses DESC LIMIT 1");
    } catch (const DbError& e) {
        // This adds a line but nothing to blocking, so a failed read never holds the change.
        state.lines << QStringLiteral("Pengaman EOD: status EOD tidak dapat dibaca (") + e.message() + u')';
        return;
    }
    if (running.rows.isEmpty()) {
        state.lines << QStringLiteral("Pengaman EOD: tidak ada proses akhir hari yang berjalan");
        return;
    }
    const QString line =
        QStringLiteral("Pengaman EOD: proses akhir hari kantor ") + running.rows.first().value(0).toString().trimmed() +
        QStringLiteral(" sedang berjalan (langkah terakhir ") + running.rows.first().value(1).toString() + u')';
    // The same text goes to both lists, so the approver's list and the refusal message read alike.
    state.lines << line;
    state.blocking << line;
}

void checkReplicas(const AuthorisationTarget& target, const GuardSettings& s, GuardState& state)
{
    if (!s.replica) {
        state.lines << QStringLiteral("Pengaman replikasi: tidak aktif");
        return;
    }
    const ReplicaReader& reader = replicaReader();
    // Without a reader this gives an empty list, which ends in the "no replica" line below.
    const QList<ReplicaReading> replicas = reader ? reader(target.connection()) : QList<ReplicaReading>();
    if (replicas.isEmpty()) {
        state.lines << QStringLiteral("Pengaman replikasi: tidak ada replika server ini di daftar replikasi");
        return;
    }
    const QString limit = QStringLiteral(" (batas ") + QString::number(s.replicaLagSeconds) + QStringLiteral(" detik)");
    qlonglong longest = 0;
    bool refused = false;
    int running = 0;
    for (const ReplicaReading& r : replicas) {
        QString refusal;
        bool lagOk = false;
        // A NULL lag gives 0 with lagOk false, and so does text that is not a number; such a
        // replica is then refused as "lag unknown" unless a stopped thread is named first.
        const qlonglong lag = r.secondsBehind.isNull() ? 0 : r.secondsBehind.toString().toLongLong(&lagOk);
        if (!r.reachable) {
            // Whether a server of the list that cannot be reached replicates
            // from the target is unknown: it is shown, and does not hold
            // the change.
            state.lines << QStringLiteral("Pengaman replikasi: server ") + r.name +
                               QStringLiteral(" di daftar replikasi tidak dapat dihubungi");
            continue;
        }
        // Counts every reachable replica, refused or not; the summary below uses this count.
        ++running;
        // The reasons are tried in order (IO thread, SQL thread, unknown lag, lag over the limit),
        // and only the first one that applies is named. A lag equal to the limit passes; a lag of
        // 75 with a limit of 60 reads " tertinggal 75 detik (batas 60 detik)".
        if (r.ioRunning.compare(u"Yes", Qt::CaseInsensitive) != 0)
            refusal = QStringLiteral(": thread IO berhenti (") + r.ioRunning + u')';
        else if (r.sqlRunning.compare(u"Yes", Qt::CaseInsensitive) != 0)
            refusal = QStringLiteral(": thread SQL berhenti (") + r.sqlRunning + u')';
        else if (!lagOk)
            refusal = QStringLiteral(": jeda replikasi tidak diketahui");
        else if (lag > s.replicaLagSeconds)
            refusal = QStringLiteral(" tertinggal ") + QString::number(lag) + QStringLiteral(" detik") + limit;
        // Only known lags count towards the longest one shown.
        longest = std::max(longest, lagOk ? lag : 0);
        if (!refusal.isEmpty()) {
            const QString line = QStringLiteral("Pengaman replikasi: replika ") + r.name + refusal;
            state.lines << line;
            state.blocking << line;
            refused = true;
        }
    }
    // When every listed server is unreachable, running stays 0: only the unreachable lines appear
    // and nothing blocks.
    if (!refused && running > 0)
        state.lines << QStringLiteral("Pengaman replikasi: ") + QString::number(running) +
                           QStringLiteral(" replika berjalan, tertinggal paling lama ") + QString::number(longest) +
                           QStringLiteral(" detik") + limit;
}

void checkHours(const AuthorisationTarget& target, const GuardSettings& s, GuardState& state)
{
    if (s.hours.trimmed().isEmpty()) {
        state.lines << QStringLiteral("Pengaman jam: tidak dibatasi");
        return;
    }
    QTime now;
    try {
        // The server's clock is used, not this machine's, so the window follows the server the
        // change runs on.
        now = QTime::fromString(target.connection().scalar(QStringLiteral("SELECT DATE_FORMAT(NOW(), '%H:%i:%s')")),
                                u"HH:mm:ss");
    } catch (const DbError& e) {
        // Without the server's clock the hours cannot be told: refused.
        const QString line = QStringLiteral("Pengaman jam: jam server tidak dapat dibaca (") + e.message() + u')';
        state.lines << line;
        state.blocking << line;
        return;
    }
    // A malformed GuardHours also gives a non-empty refusal, so it blocks like a time outside the
    // window.
    const QString refusal = HoursRefusal(s.hours, now);
    const QString line = refusal.isEmpty() ? QStringLiteral("Pengaman jam: sekarang ") + now.toString(u"HH:mm") +
                                                 QStringLiteral(", dalam jam yang diizinkan ") + s.hours.trimmed()
                                           : QStringLiteral("Pengaman jam: ") + refusal;
    state.lines << line;
    if (!refusal.isEmpty())
        state.blocking << line;
}

} // namespace

// Setting an empty function returns to the state where the target has no known replica.
void SetReplicaReader(ReplicaReader reader) { replicaReader() = std::move(reader); }

QString HoursRefusal(const QString& hours, const QTime& now)
{
    // One or two hour digits, a colon, two minute digits, a hyphen, with optional spaces. A text
    // of that shape that is still not a time, such as "25:00", parses to an invalid QTime and is
    // refused as a bad setting.
    static const QRegularExpression form(QStringLiteral("^\\s*(\\d{1,2}:\\d{2})\\s*-\\s*(\\d{1,2}:\\d{2})\\s*$"));
    const QRegularExpressionMatch m = form.match(hours);
    const QTime from = m.hasMatch() ? QTime::fromString(m.captured(1), u"H:mm") : QTime();
    const QTime to = m.hasMatch() ? QTime::fromString(m.captured(2), u"H:mm") : QTime();
    if (!from.isValid() || !to.isValid())
        return QStringLiteral("setting GuardHours \"") + hours + QStringLiteral("\" tidak sah (bentuknya HH:MM-HH:MM)");
    // The window includes its last minute; a window past midnight
    // ("22:00-06:00") wraps.
    const QTime at(now.hour(), now.minute());
    const bool inside = from <= to ? (at >= from && at <= to) : (at >= from || at <= to);
    if (inside)
        return QString();
    return QStringLiteral("sekarang ") + now.toString(u"HH:mm") + QStringLiteral(", jam yang diizinkan ") +
           from.toString(u"HH:mm") + u'-' + to.toString(u"HH:mm");
}

// Read again on each call, so a change in the file takes effect at the next check.
GuardSettings CurrentGuardSettings()
{
    GuardSettings s;
    s.eod = settingOn(QStringLiteral("GuardEod"));
    s.eodMinutes = settingNumber(QStringLiteral("GuardEodMinutes"), 1);
    s.replica = settingOn(QStringLiteral("GuardReplica"));
    s.replicaLagSeconds = settingNumber(QStringLiteral("GuardReplicaLagSeconds"), 0);
    s.hours = InstallValue(Var().IniFileName, QStringLiteral("GuardHours")).trimmed();
    return s;
}

// All three guards always run, even after one blocks, so the approver sees every value. The call
// order fixes the order of the lines.
GuardState CheckChangeGuards(const AuthorisationTarget& target, const GuardSettings& settings)
{
    GuardState state;
    checkEod(target, settings, state);
    checkReplicas(target, settings, state);
    checkHours(target, settings, state);
    return state;
}

GuardState CheckChangeGuards(const AuthorisationTarget& target)
{
    return CheckChangeGuards(target, CurrentGuardSettings());
}

// The heading is followed by the blocking lines, one per CRLF-separated line.
QString GuardRefusalAtSend(const GuardState& state)
{
    return QStringLiteral("Maaf, permintaan otorisasi tidak dikirim...!\r\n") +
           state.blocking.join(QStringLiteral("\r\n"));
}

QString GuardRefusalAtRun(const GuardState& state)
{
    return QStringLiteral("Maaf, perubahan tidak dijalankan...!\r\n") + state.blocking.join(QStringLiteral("\r\n"));
}

// When the state is clear, no notice is shown; atRun only selects which message a refusal shows.
bool ChangeGuardsAllow(const AuthorisationTarget& target, bool atRun)
{
    const GuardState state = CheckChangeGuards(target);
    if (state.clear())
        return true;
    ShowNotice(NoticeWarning, atRun ? GuardRefusalAtRun(state) : GuardRefusalAtSend(state));
    return false;
}

} // namespace tvx
