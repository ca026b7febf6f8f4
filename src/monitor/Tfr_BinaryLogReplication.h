#pragma once

#include "shell/GridScreen.h"

#include <QMap>
#include <QSpinBox>
#include <QStringList>

class QLabel;
class QPushButton;

namespace tvx {

// Whole days with a lower bound: a smaller value, typed or set, becomes
// the bound when the box loses the focus or the value is set.
class RetentionSpinBox : public QSpinBox {
    Q_OBJECT
public:
    explicit RetentionSpinBox(QWidget* parent = nullptr);
    // Applies the typed text, a value below the bound becoming the bound.
    void Correct();

protected:
    void focusOutEvent(QFocusEvent* event) override;
    void fixup(QString& input) const override;
};

// The core server's binary logs and its retention in days; "Apply" sets a
// new retention and purges the older logs after approval. Logs that a
// replica of the replication list still needs are named below the grid,
// and a purge that could take them, or that could take what a replica out
// of reach still needs, asks a second time.
class Tfr_BinaryLogReplication : public GridScreen {
    Q_OBJECT
public:
    explicit Tfr_BinaryLogReplication(QWidget* parent = nullptr);

    Query& MyQBinLog;
    QString cAksi;
    RetentionSpinBox* cxSpinEdit1;
    QPushButton* bt_flush_tables; // "Apply"
    QLabel* lbl_needed;           // the logs replicas still need
    // Log name -> replicas that still need it (the last check).
    QMap<QString, QStringList> NeededLogs;
    // Replicas of the list that could not be asked (the last check): what
    // they still need is unknown.
    QStringList UnreachableReplicas;
    QString LocalFileIni; // the replication list

public slots:
    void bt_flush_tablesClick();
    // Asks the replicas of the list which logs they still need.
    void CheckReplicas();

protected:
    void QueryOpened() override;
};

} // namespace tvx
