#pragma once

#include "RatioHistory.h"

#include <QDialog>

namespace tvx {

// The NPL, FID and collection ratios of the last twelve months of an
// office key as a line chart.
class EodRatioChart : public QDialog {
    Q_OBJECT
public:
    EodRatioChart(const QList<RatioMonth>& months, const QString& kantorText, QWidget* parent = nullptr);
};

// Reads the history and shows the chart modally (ExecModal); a server
// error is told as a warning.
void ShowRatioChart(QWidget* parent, const QString& kantor, const QString& kantorText, const QDate& d);

} // namespace tvx
