// Controls and layout of the EOD control panel.

#include "AmountField.h"
#include "EodItems.h"
#include "Tfr_ProsesTutupHari.h"

#include "shell/ScreenKit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace tvx {
namespace {

const QString kRefreshHint = QStringLiteral("Klik disini untuk memperbaharui data");

// A bold, centred header label without a parent; the grid reparents it when it is added.
QLabel* title(const QString& text)
{
    auto* l = new QLabel(text);
    l->setAlignment(Qt::AlignCenter);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

} // namespace

void Tfr_ProsesTutupHari::buildControls()
{
    // Each field is registered in m_fields under its name, which field(), showAmount and the bold
    // pass in evaluating look up; a repeated name would replace the earlier entry.
    auto amount = [this](const QString& name, const QString& format = QStringLiteral("#,#0.00")) {
        auto* f = new AmountField(name, this, format);
        f->setMinimumWidth(128);
        m_fields.insert(name, f);
        return f;
    };
    // Each refresh button is registered in m_buttons under its object name, which
    // connectAmountButtons looks up later, so the names here and there must agree exactly.
    auto refresh = [this](const QString& name) {
        QPushButton* b = MakeButton(name, QString(), kRefreshHint, this);
        b->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
        b->setFixedWidth(28);
        m_buttons.insert(name, b);
        return b;
    };

    auto* root = new QVBoxLayout(this);

    auto* banner = new QLabel(QStringLiteral("Proses Tutup Hari akan menutup seluruh transaksi hari ini"), this);
    banner->setObjectName(QStringLiteral("lb_banner"));
    QFont bf = banner->font();
    // The banner is 1.4 times the default point size, bold.
    bf.setPointSizeF(bf.pointSizeF() * 1.4);
    bf.setBold(true);
    banner->setFont(bf);
    root->addWidget(banner);

    // Inputs and commands.
    auto* inputs = new QHBoxLayout;
    tgl_tutup_hari = new QDateEdit(this);
    tgl_tutup_hari->setObjectName(QStringLiteral("tgl_tutup_hari"));
    tgl_tutup_hari->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    tgl_tutup_hari->setCalendarPopup(true);
    cb_kantor = new QComboBox(this);
    cb_kantor->setObjectName(QStringLiteral("cb_kantor"));
    cb_kantor->setMinimumWidth(260);
    cb_kantor->setToolTip(QStringLiteral("Kantor"));
    chk_cara_cepat = new QCheckBox(QStringLiteral("Cara Cepat (Versi Beta)"), this);
    chk_cara_cepat->setObjectName(QStringLiteral("chk_cara_cepat"));
    // Quick mode starts checked.
    chk_cara_cepat->setChecked(true);
    bt_cek = MakeButton(QStringLiteral("bt_cek"), QStringLiteral("Cek All"), QStringLiteral("Cek All"), this);
    bt_batal =
        MakeButton(QStringLiteral("bt_batal"), QStringLiteral("Batal"), QStringLiteral("Hentikan perhitungan"), this);
    // Stays disabled until runStarted, since there is nothing to stop.
    bt_batal->setEnabled(false);
    bt_setting = MakeButton(QStringLiteral("bt_setting"), QStringLiteral("Setting Parameter"),
                            QStringLiteral("Setting Parameter"), this);
    bt_monitorEOD =
        MakeButton(QStringLiteral("bt_monitorEOD"), QStringLiteral("Monitor EOD"), QStringLiteral("Monitor"), this);
    bt_email_it = MakeButton(QStringLiteral("bt_email_it"), QStringLiteral("Email to IT"),
                             QStringLiteral("Email Form ini ke IT Support"), this);
    inputs->addWidget(new QLabel(QStringLiteral("Tanggal"), this));
    inputs->addWidget(tgl_tutup_hari);
    inputs->addSpacing(12);
    inputs->addWidget(new QLabel(QStringLiteral("Kantor"), this));
    inputs->addWidget(cb_kantor);
    inputs->addSpacing(12);
    inputs->addWidget(chk_cara_cepat);
    inputs->addStretch();
    root->addLayout(inputs);
    auto* commands = new QHBoxLayout;
    // The order of this list sets the order of the buttons left to right.
    for (QPushButton* b : {bt_cek, bt_batal, bt_email_it, bt_monitorEOD, bt_setting})
        commands->addWidget(b);
    commands->addStretch();
    root->addLayout(commands);

    // The sixteen pairs.
    auto* body = new QHBoxLayout;
    auto* panel = new QGroupBox(QStringLiteral("Control Panel"), this);
    panel->setObjectName(QStringLiteral("gb_control_panel"));
    auto* grid = new QGridLayout(panel);
    // Nominatif and Neraca each span two columns, field and refresh button; Selisih has one column
    // because the difference has no button of its own.
    grid->addWidget(title(QStringLiteral("Nominatif")), 0, 1, 1, 2);
    grid->addWidget(title(QStringLiteral("Neraca")), 0, 3, 1, 2);
    grid->addWidget(title(QStringLiteral("Selisih")), 0, 5);
    // Item rows start at 1, below the header row.
    int row = 1;
    for (const EodItemInfo& info : EodItems()) {
        grid->addWidget(new QLabel(info.label, panel), row, 0);
        grid->addWidget(amount(QStringLiteral("jml_nominatif_") + info.key), row, 1);
        grid->addWidget(refresh(QStringLiteral("bt_nom_") + info.key), row, 2);
        grid->addWidget(amount(QStringLiteral("jml_neraca_") + info.key), row, 3);
        grid->addWidget(refresh(QStringLiteral("bt_ner_") + info.key), row, 4);
        grid->addWidget(amount(QStringLiteral("jml_selisih_") + info.key), row, 5);
        ++row;
    }
    // A stretching empty row after the last item keeps the rows packed at the top.
    grid->setRowStretch(row, 1);
    // The item grid and the side column share the width 3:2.
    body->addWidget(panel, 3);

    // Ratios, must-be-zero balances, balance sheet, profit and loss.
    auto* side = new QVBoxLayout;
    // Each group is appended to the side column at once, so the order of calls sets the vertical
    // order.
    auto group = [&](const QString& name, const QString& caption) {
        auto* g = new QGroupBox(caption, this);
        g->setObjectName(name);
        auto* l = new QGridLayout(g);
        side->addWidget(g);
        return l;
    };
    // A null button leaves column 2 empty, as on the derived Selisih and Laba Rugi rows.
    auto line = [&](QGridLayout* l, int r, const QString& label, AmountField* f, QPushButton* b) {
        l->addWidget(new QLabel(label), r, 0);
        l->addWidget(f, r, 1);
        if (b)
            l->addWidget(b, r, 2);
    };
    QGridLayout* rasio = group(QStringLiteral("gb_rasio"), QStringLiteral("Rasio"));
    // The three ratio fields are created first so that field() finds them in the line calls below.
    for (const char* name : {"npl_persen", "fid_persen", "cr_persen"})
        amount(QString::fromLatin1(name))->setAlignment(Qt::AlignCenter);
    line(rasio, 0, QStringLiteral("NPL"), field(QStringLiteral("npl_persen")), refresh(QStringLiteral("bt_npl")));
    bt_grafik = MakeButton(QStringLiteral("bt_grafik"), QStringLiteral("Grafik"),
                           QStringLiteral("Klik disini untuk melihat grafik"), this);
    // Grafik sits in column 3 of the NPL row, beside its refresh button.
    rasio->addWidget(bt_grafik, 0, 3);
    line(rasio, 1, QStringLiteral("FID"), field(QStringLiteral("fid_persen")), refresh(QStringLiteral("bt_fid")));
    line(rasio, 2, QStringLiteral("Collection"), field(QStringLiteral("cr_persen")), refresh(QStringLiteral("bt_cr")));

    QGridLayout* nol = group(QStringLiteral("gb_harus_nol"), QStringLiteral("Pos Yang Harus Nol"));
    line(nol, 0, QStringLiteral("Saldo Kas Kecil"), amount(QStringLiteral("jml_kas_kecil")),
         refresh(QStringLiteral("bt_kas_kecil")));
    line(nol, 1, QStringLiteral("Saldo Kas Teller"), amount(QStringLiteral("jml_kas_teller")),
         refresh(QStringLiteral("bt_kas_teller")));
    line(nol, 2, QStringLiteral("Rek Antar Bagian"), amount(QStringLiteral("jml_rab")),
         refresh(QStringLiteral("bt_rab")));

    QGridLayout* neraca = group(QStringLiteral("gb_neraca"), QStringLiteral("Neraca"));
    line(neraca, 0, QStringLiteral("Aktiva"), amount(QStringLiteral("jml_neraca_aktiva")),
         refresh(QStringLiteral("bt_aktiva")));
    line(neraca, 1, QStringLiteral("Pasiva"), amount(QStringLiteral("jml_neraca_pasiva")),
         refresh(QStringLiteral("bt_pasiva")));
    // The balance-sheet difference and profit or loss have no button.
    line(neraca, 2, QStringLiteral("Selisih"), amount(QStringLiteral("jml_selisih_neraca")), nullptr);

    QGridLayout* laba = group(QStringLiteral("gb_laba_rugi"), QStringLiteral("Laba Rugi"));
    line(laba, 0, QStringLiteral("Pendapatan"), amount(QStringLiteral("jml_pendapatan")),
         refresh(QStringLiteral("bt_pendapatan")));
    line(laba, 1, QStringLiteral("Biaya dan Pajak"), amount(QStringLiteral("jml_biaya")),
         refresh(QStringLiteral("bt_biaya")));
    line(laba, 2, QStringLiteral("Laba Rugi"), amount(QStringLiteral("jml_laba_rugi")), nullptr);
    side->addStretch();
    body->addLayout(side, 2);
    root->addLayout(body, 1);

    // Run state along the bottom.
    auto* bottom = new QHBoxLayout;
    sGauge1 = new QProgressBar(this);
    sGauge1->setObjectName(QStringLiteral("sGauge1"));
    sGauge1->setFormat(QStringLiteral("%p%"));
    // Same maximum as runStarted sets, 36 steps of 10.
    sGauge1->setMaximum(360);
    // Hidden until a run starts.
    sGauge1->hide();
    lb_durasi_all = new QLabel(QStringLiteral("Durasi All : 00:00:00"), this);
    lb_durasi_all->setObjectName(QStringLiteral("lb_durasi_all"));
    lb_durasi = new QLabel(QStringLiteral("Durasi : 00:00:00"), this);
    lb_durasi->setObjectName(QStringLiteral("lb_durasi"));
    bottom->addWidget(sGauge1, 1);
    bottom->addWidget(lb_durasi_all);
    bottom->addSpacing(12);
    bottom->addWidget(lb_durasi);
    root->addLayout(bottom);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // Both timers tick every second, matching the one-second resolution of the hh:mm:ss labels.
    Timer1->setInterval(1000);
    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(1000);
}

} // namespace tvx
