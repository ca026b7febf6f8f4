/*
 * Lists the core server's binary logs in an on-demand grid, with a count and a size total, and
 * lets the user set a retention in days and purge older logs through the authorised-execution
 * path. When the query opens, QueryOpened loads the server's current retention into the spin box
 * and then calls CheckReplicas. CheckReplicas loads every log name, asks the replicas listed in
 * LocalFileIni which logs they still need, and fills NeededLogs, UnreachableReplicas and the label
 * below the grid. bt_flush_tablesClick repeats that check just before a purge, so its second
 * question uses fresh results and not the label from when the screen opened.
 */
#include "Tfr_BinaryLogReplication.h"

#include "MaslaveMonitorIni.h"
#include "ReplicaState.h"
#include "authorisation/AuthorisedExecution.h"
#include "foundation/db/Tdm_bpr1.h"
#include "foundation/util/Notices.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace tvx {
namespace {

// The spin box range and fixup both start here, so a retention below seven days never reaches the
// SQL.
constexpr int kMinimumDays = 7;

GridScreenDefinition definition()
{
    GridScreenDefinition d;
    d.caption = QStringLiteral("Monitoring Binary Log Replication");
    d.queryName = QStringLiteral("MyQBinLog");
    d.sql = QStringLiteral("SHOW BINARY LOGS");
    d.fetchMode = Query::FetchMode::OnDemand;
    d.columns = {
        {.field = "Log_name", .title = "Log Name", .width = 260, .footer = FooterKind::Count},
        {.field = "File_size", .title = "File Size", .format = "#,#0", .width = 140, .footer = FooterKind::Sum}};
    return d;
}

} // namespace

RetentionSpinBox::RetentionSpinBox(QWidget* parent)
    : QSpinBox(parent)
{
    setRange(kMinimumDays, 36500);
    setValue(kMinimumDays);
}

// fixup runs before interpretText, so empty, non-numeric or too-low text becomes the minimum first
// and value() then reads it. For example, "3" becomes "7". The edit is rewritten only when fixup
// changed the text.
void RetentionSpinBox::Correct()
{
    QString text = lineEdit()->text();
    fixup(text);
    if (text != lineEdit()->text())
        lineEdit()->setText(text);
    interpretText();
}

// Corrects before the base handler, so the bound holds whenever the user leaves the box, not only
// on Apply.
void RetentionSpinBox::focusOutEvent(QFocusEvent* event)
{
    Correct();
    QSpinBox::focusOutEvent(event);
}

// Only raises text that does not parse or is too low. For example, " 0 " trims to "0", which is
// below 7 and becomes "7"; "abc" fails to parse and becomes "7"; "30" is kept.
void RetentionSpinBox::fixup(QString& input) const
{
    bool ok = false;
    const int n = input.trimmed().toInt(&ok);
    if (!ok || n < minimum())
        input = QString::number(minimum());
}

// MyQBinLog is bound to the grid's dataset; LocalFileIni holds the replication list path that
// CheckReplicas reads.
Tfr_BinaryLogReplication::Tfr_BinaryLogReplication(QWidget* parent)
    : GridScreen(definition(), parent),
      MyQBinLog(Dataset()),
      LocalFileIni(MaslaveMonitorIni::DefaultFile())
{
    cAksi = QStringLiteral("Execute");
    auto* label = new QLabel(QStringLiteral("Retensi Binary Log (Hari)"));
    cxSpinEdit1 = new RetentionSpinBox;
    cxSpinEdit1->setObjectName(QStringLiteral("cxSpinEdit1"));
    bt_flush_tables = new QPushButton(QStringLiteral("Apply"));
    bt_flush_tables->setObjectName(QStringLiteral("bt_flush_tables"));
    bt_flush_tables->setToolTip(QStringLiteral("SET Global expire_logs_days"));
    AddFooterWidget(label, false);
    AddFooterWidget(cxSpinEdit1, false);
    AddFooterButton(bt_flush_tables, false);
    connect(bt_flush_tables, &QPushButton::clicked, this, &Tfr_BinaryLogReplication::bt_flush_tablesClick);

    // The label is added under the grid in PanelContent's layout, which is cast to QVBoxLayout. It
    // stays empty until CheckReplicas fills it.
    lbl_needed = new QLabel(PanelContent);
    lbl_needed->setObjectName(QStringLiteral("lbl_needed"));
    lbl_needed->setWordWrap(true);
    static_cast<QVBoxLayout*>(PanelContent->layout())->addWidget(lbl_needed);
}

void Tfr_BinaryLogReplication::QueryOpened()
{
    // MariaDB keeps the retention as a decimal ("0.000000"): read it as a
    // number; 0 (no expiry) and no row show as the lower bound.
    try {
        // A DbError here only shows a warning; the replica check below still runs.
        const ResultSet rs = CreateDataModule().MyCon2.select(QStringLiteral("SHOW VARIABLES LIKE 'expire_logs_days'"));
        // Column 1 is the variable's value. For example, "10.500000" gives 10.5, which floors to
        // 10; "0.000000" gives 0, which setValue clamps to 7.
        const double days = rs.rows.isEmpty() ? 0 : rs.rows.first().value(1).toString().toDouble();
        cxSpinEdit1->setValue(int(std::floor(days)));
    } catch (const DbError& e) {
        ShowNotice(NoticeWarning, e.message());
    }
    CheckReplicas();
}

void Tfr_BinaryLogReplication::CheckReplicas()
{
    NeededLogs.clear();
    UnreachableReplicas.clear();
    QStringList logs;
    // The grid fetches on demand, so the loop fetches more each time r reaches the loaded count,
    // until nothing more can be fetched. The inner check skips an index that a fetch did not fill.
    for (int r = 0; r < MyQBinLog.rowCount() || MyQBinLog.canFetchMore(); ++r) {
        if (r >= MyQBinLog.rowCount())
            MyQBinLog.fetchMore();
        if (r < MyQBinLog.rowCount())
            logs << MyQBinLog.text(r, MyQBinLog.fieldIndex(QStringLiteral("Log_name")));
    }
    QList<ReplicaNeed> replicas;
    try {
        // The server id and the list go to ReplicasOf, which returns the replicas and may add
        // names to UnreachableReplicas. A failure here is itself recorded as unreachable, so a
        // purge still asks twice.
        const unsigned serverId = CreateDataModule().MyCon2.scalar(QStringLiteral("SELECT @@server_id")).toUInt();
        replicas = ReplicasOf(MaslaveMonitorIni(LocalFileIni), serverId, &UnreachableReplicas);
    } catch (const DbError& e) {
        UnreachableReplicas << e.message();
    }
    NeededLogs = LogsStillNeeded(logs, replicas);
    QStringList lines;
    // QMap walks the logs in name order; each entry becomes, for example, "bin.000012 (R1, R2)",
    // and the entries are joined with "; ".
    for (auto it = NeededLogs.cbegin(); it != NeededLogs.cend(); ++it)
        lines << it.key() + QStringLiteral(" (") + it.value().join(QStringLiteral(", ")) + u')';
    QString text;
    if (!lines.isEmpty())
        text = QStringLiteral("Masih dibutuhkan replika: ") + lines.join(QStringLiteral("; "));
    // The unreachable part starts on a new line only when the needed part is already there.
    if (!UnreachableReplicas.isEmpty())
        text += (text.isEmpty() ? QString() : QStringLiteral("\n")) +
                QStringLiteral("Replika tidak dapat dihubungi: ") + UnreachableReplicas.join(QStringLiteral(", "));
    lbl_needed->setText(text);
    // Empty text hides the label and drops the red style.
    lbl_needed->setVisible(!text.isEmpty());
    lbl_needed->setStyleSheet(text.isEmpty() ? QString() : QStringLiteral("color: #a00000; font-weight: bold;"));
}

void Tfr_BinaryLogReplication::bt_flush_tablesClick()
{
    cxSpinEdit1->Correct(); // a value typed below the bound becomes the bound
    // Read after Correct, so a typed "3" sends 7.
    const QString n = QString::number(cxSpinEdit1->value());
    cAksi = QStringLiteral("Execute");
    if (!ShowNotice(NoticeQuestion, QStringLiteral("Yakin akan menjalan proses ini ?")))
        return;
    // The purge may take logs a replica has not read or applied yet: name
    // them, and the replicas that could not be asked, and go on only on a
    // second, explicit Yes.
    CheckReplicas();
    // The second question is asked only when some log is needed or some replica could not be
    // asked.
    if (!NeededLogs.isEmpty() || !UnreachableReplicas.isEmpty()) {
        QString question;
        if (!NeededLogs.isEmpty())
            question = QStringLiteral("Binary log berikut masih dibutuhkan replika:\n");
        if (!UnreachableReplicas.isEmpty())
            question += QStringLiteral("Binary log yang masih dibutuhkan replika yang tidak dapat dihubungi tidak "
                                       "diketahui:\n");
        // Repeats the label's text, which CheckReplicas has just rebuilt.
        if (!ShowNotice(NoticeQuestion, question + lbl_needed->text() +
                                            QStringLiteral("\nPurge dapat memutus replikasi. Tetap lanjutkan ?")))
            return;
    }
    // For n=14 this gives "Execute Apply 14 hari".
    const QString name = cAksi + u' ' + bt_flush_tables->text() + u' ' + n + QStringLiteral(" hari");
    // Two statements in one string. For n=14 the purge cut is DATE(NOW() - INTERVAL 14 DAY), which
    // is midnight fourteen days back.
    const QString sql = QStringLiteral("SET GLOBAL expire_logs_days = ") + n +
                        QStringLiteral(";PURGE BINARY LOGS BEFORE DATE(NOW() - INTERVAL ") + n +
                        QStringLiteral(" DAY);");
    // The SQL is not run here: the action, name, SQL, screen name and grid query go to the
    // authorised-execution path.
    RunAuthorisedExecution(MaintenanceRequest(cAksi, name, sql, objectName(), &MyQBinLog));
}

} // namespace tvx
