#include "authorisation/SupportRecord.h"

#include <gtest/gtest.h>

using namespace tvx;

namespace {

const QDateTime kDay(QDate(2024, 1, 5), QTime(0, 0));

SupportExecution binlogRetention()
{
    SupportExecution e;
    e.actionWord = "Execute";
    e.transaction = "Execute Apply 7 hari";
    e.description = e.transaction;
    e.auditSql = "SET GLOBAL expire_logs_days = 7;PURGE BINARY LOGS BEFORE DATE(NOW() - INTERVAL 7 DAY);";
    e.executeSql = e.auditSql;
    return e;
}

TEST(SupportRecord, BodyListsTheChangeWithEqualsSignsTurnedIntoColons)
{
    EXPECT_EQ(SupportRecordBody(binlogRetention(), "andi", kDay),
              "Transaksi=Execute Apply 7 hari\r\n"
              "Tanggal Transaksi=05 Januari 2024\r\n"
              "Action SQL=Execute\r\n"
              "Keterangan=Execute Apply 7 hari\r\n"
              "Script Audit Trail SQL =SET GLOBAL expire_logs_days :: 7;PURGE BINARY LOGS BEFORE "
              "DATE(NOW() - INTERVAL 7 DAY);\r\n"
              "Execute SQL =SET GLOBAL expire_logs_days :: 7;PURGE BINARY LOGS BEFORE "
              "DATE(NOW() - INTERVAL 7 DAY);\r\n"
              "Nama User=ANDI");
}

TEST(SupportRecord, SupportTableBodyCarriesTheRfmAndNoExecuteLine)
{
    SupportExecution e;
    e.actionWord = "Update";
    e.transaction = "Support Table rwn_online.kode_pos";
    e.description = "Support Table rwn_online.kode_pos Update";
    e.auditSql = "UPDATE rwn_online.kode_pos SET nama = 'A' >> 'B' WHERE id = '5';";
    e.executeSql = "UPDATE rwn_online.kode_pos SET nama = 'B' WHERE id = '5';";
    e.rfmLine = "RFM-0001 Perbaikan kode pos";
    e.listExecuteSql = false;
    const QString body = SupportRecordBody(e, "andi", kDay);
    EXPECT_TRUE(body.contains("\r\nNo. RFM=RFM-0001 Perbaikan kode pos\r\nKeterangan="));
    EXPECT_TRUE(body.contains("nama :: 'A' >> 'B' WHERE id :: '5';"));
    EXPECT_FALSE(body.contains("Execute SQL"));
    EXPECT_TRUE(body.endsWith("\r\nNama User=ANDI"));
}

TEST(SupportRecord, ActivityAndScriptKeepTheSqlUnchanged)
{
    const SupportExecution e = binlogRetention();
    EXPECT_EQ(SupportActivityText(e, kDay),
              "Execute Apply 7 hari, Tanggal=05 Januari 2024, keterangan=" + e.auditSql);
    SupportExecution withExtra = e;
    withExtra.extraStatements << "INSERT INTO x SET a=1;";
    EXPECT_EQ(SupportScriptList(withExtra, "andi"),
              (QStringList{"#andi\r\n ", e.executeSql, "INSERT INTO x SET a=1;"}));
}

} // namespace
