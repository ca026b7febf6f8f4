/*
 * Shows the NPL, FID and Collection percentages of a list of months as three line charts in a
 * dialog, with one category on the x axis per month. ShowRatioChart loads the months for an office
 * and a date through RatioHistory. If that load fails with a database error, a warning is shown
 * instead of the chart. Otherwise the dialog runs modally.
 */
#include "EodRatioChart.h"

#include "widgets/ModalRunner.h"

#include "foundation/db/Connection.h"
#include "foundation/util/Dates.h"
#include "foundation/util/Notices.h"

#include <QBarCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QDialogButtonBox>
#include <QLineSeries>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>

namespace tvx {

EodRatioChart::EodRatioChart(const QList<RatioMonth>& months, const QString& kantorText, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("fr_GrafikRasio"));
    setWindowTitle(QStringLiteral("Grafik Rasio - ") + kantorText);
    resize(820, 460);

    auto* chart = new QChart;
    chart->setTitle(QStringLiteral("NPL, FID dan Collection 12 Bulan Terakhir - ") + kantorText);
    QStringList labels;
    auto* npl = new QLineSeries;
    npl->setName(QStringLiteral("NPL"));
    auto* fid = new QLineSeries;
    fid->setName(QStringLiteral("FID"));
    auto* cr = new QLineSeries;
    cr->setName(QStringLiteral("Collection"));
    double top = 0;
    for (int i = 0; i < months.size(); ++i) {
        const RatioMonth& m = months[i];
        // Each label is the month name's first three letters, a space and the year's last two
        // digits, padded with a zero (a year of 2005 gives 05).
        labels << IndonesianMonthName(m.month).left(3) + u' ' + QString::number(m.year % 100).rightJustified(2, u'0');
        // The x value is the month's index i, which places each point on the category of the same
        // position.
        npl->append(i, m.npl);
        fid->append(i, m.fid);
        cr->append(i, m.cr);
        // top ends as the largest of all three ratios over every month; it sets the y range below.
        top = std::max({top, m.npl, m.fid, m.cr});
    }
    auto* x = new QBarCategoryAxis;
    x->append(labels);
    auto* y = new QValueAxis;
    y->setTitleText(QStringLiteral("%"));
    y->setLabelFormat(QStringLiteral("%.2f"));
    // The y axis gets 10% room above the highest point, e.g. a top of 8.0 gives 0 to 8.8. With no
    // month, or with all values 0 or below, the range is 0 to 100.
    y->setRange(0, top > 0 ? top * 1.1 : 100);
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    // The axes were added to the chart first and each series is added before attachAxis, because a
    // series can only attach to axes of a chart it belongs to.
    for (QLineSeries* s : {npl, fid, cr}) {
        s->setPointsVisible(true);
        chart->addSeries(s);
        s->attachAxis(x);
        s->attachAxis(y);
    }

    auto* view = new QChartView(chart, this);
    view->setObjectName(QStringLiteral("cv_rasio"));
    view->setRenderHint(QPainter::Antialiasing);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(view, 1);
    layout->addWidget(buttons);
}

void ShowRatioChart(QWidget* parent, const QString& kantor, const QString& kantorText, const QDate& d)
{
    QList<RatioMonth> months;
    try {
        months = RatioHistory(kantor, d);
    } catch (const DbError& e) {
        ShowNotice(NoticeWarning, e.message());
        return;
    }
    EodRatioChart chart(months, kantorText, parent);
    ExecModal(chart);
}

} // namespace tvx
