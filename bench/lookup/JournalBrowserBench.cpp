// The journal browser on a large journal: time from "Filter" to the first
// page shown, and how many journals the list has read by then, for the
// office cases of the filter. Not a test: it prints figures.
//
//   lookup_bench HOST PORT USER PASSWORD
//
// The server holds the demo bank grown by bench/demo/generate-books.

#include "foundation/config/Session.h"
#include "foundation/db/Tdm_bpr1.h"
#include "lookup/Tfr_BrowseJurnalTransaksi.h"
#include "widgets/DataGrid.h"
#include "widgets/GridTableView.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace tvx;

namespace {

// office is typed into the form's office field. consolidated sets the Konsolidasi check box.
struct Case {
    const char* name;
    const char* office;
    bool consolidated;
};

} // namespace

int main(int argc, char** argv)
{
    if (argc < 5) {
        std::fprintf(stderr, "usage: lookup_bench HOST PORT USER PASSWORD\n");
        return 2;
    }
    // Set before QApplication is constructed, because the platform is chosen then. It lets the
    // form show and paint with no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ConnectionSettings s;
    s.host = QString::fromLocal8Bit(argv[1]);
    s.port = QString::fromLocal8Bit(argv[2]).toUInt();
    s.user = QString::fromLocal8Bit(argv[3]);
    s.password = QString::fromLocal8Bit(argv[4]);
    s.database = QStringLiteral("rwn_online");

    // The session values the form reads: officer, office and branch.
    VaskosoftVAR& v = Var();
    v.CoreDatabase = s.database;
    v.UserLogin = QStringLiteral("officer");
    v.UserOffice = QStringLiteral("001");
    v.UserBranch = QStringLiteral("001");
    // The data module's MyCon2 is the connection the form uses, and the bench's own counting
    // queries go through it too.
    Tdm_bpr1& dm = CreateDataModule();
    dm.MyCon2.open(s);

    // The earliest and latest journal dates set the filter to the whole period.
    const QString first = dm.MyCon2.scalar(QStringLiteral("SELECT MIN(tgl_trans) FROM transaksi_master"));
    const QString last = dm.MyCon2.scalar(QStringLiteral("SELECT MAX(tgl_trans) FROM transaksi_master"));
    std::printf("journal: %s journals, %s lines, %s to %s\n",
                qPrintable(dm.MyCon2.scalar(QStringLiteral("SELECT COUNT(*) FROM transaksi_master"))),
                qPrintable(dm.MyCon2.scalar(QStringLiteral("SELECT COUNT(*) FROM transaksi_detail"))),
                qPrintable(first), qPrintable(last));

    const Case cases[] = {
        {"all offices (*)", "*", false}, {"branch 002, Konsolidasi", "002", true}, {"office 003", "003", false}};
    std::printf("%-26s %10s %12s %10s %10s %10s\n", "case (whole period)", "journals", "first page", "read", "shown",
                "detail");
    for (const Case& c : cases) {
        std::vector<qint64> times;
        int read = 0, shown = 0, detail = 0;
        QString matching;
        // Three runs, each on a fresh form, so no run reuses rows another run already read.
        for (int run = 0; run < 3; ++run) {
            Tfr_BrowseJurnalTransaksi form;
            form.setTag(0);
            form.resize(1280, 800);
            form.show();
            QCoreApplication::processEvents();
            form.kode_kantor->setText(QString::fromLatin1(c.office));
            form.flg_konsolidasi->setChecked(c.consolidated);
            form.tgl1->setDate(QDate::fromString(first, Qt::ISODate));
            form.tgl2->setDate(QDate::fromString(last, Qt::ISODate));
            QElapsedTimer t;
            t.start();
            form.bt_filter->click();
            // A single pass of the event loop after the click. The time stops once the events the
            // filter queued, including the paint of the first page, have been handled.
            QCoreApplication::processEvents(); // the first page painted
            times.push_back(t.elapsed());
            // read, shown and detail are overwritten on each run, so the last run's figures are
            // printed.
            read = form.MyQDataMaster.rowCount();
            const QTableView* view = form.DBGridEh2->view();
            // The rows that fit the viewport, for example 600 px over 30 px rows is 20.
            // std::max(1, …) keeps the division away from zero.
            shown = view->viewport()->height() / std::max(1, view->verticalHeader()->defaultSectionSize());
            detail = form.MyQDataDetail.rowCount();
            // Counted once per case. It reuses the master query's WHERE macro with its first six
            // characters dropped, appended after this query's own WHERE.
            if (matching.isEmpty())
                matching = dm.MyCon2.scalar(QStringLiteral("SELECT COUNT(*) FROM transaksi_master WHERE ") +
                                            form.MyQDataMaster.macro(QStringLiteral("WHERE")).mid(6));
        }
        // With three runs, times[1] after sorting is the median.
        std::sort(times.begin(), times.end());
        std::printf("%-26s %10s %9lld ms %10d %10d %10d\n", c.name, qPrintable(matching), times[1], read, shown,
                    detail);
    }
    // Releases the data module made by CreateDataModule.
    FreeDataModule();
    return 0;
}
