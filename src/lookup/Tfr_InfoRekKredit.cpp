/*
 * Shows read-only information on one loan account as of a chosen date, read through the data
 * module's MyCon2 connection. An account number is typed in or picked from Tfr_DaftarKredit.
 * Leaving the field, picking a row, the hidden Refresh button and a date change all end in lookup.
 * lookup checks that the account exists and is verified, fills three labels with single-value
 * queries, then opens MyQInfoKre for both lists and MyQTemp for the auto-debit lines appended to
 * the right list. A date change first sets the server variable @pv_per_tgl.
 */
#include "Tfr_InfoRekKredit.h"

#include "LoanInfoLines.h"
#include "Tfr_DaftarKredit.h"

#include "foundation/config/Session.h"
#include "foundation/db/SqlExec.h"
#include "foundation/db/Tdm_bpr1.h"
#include "foundation/util/Dates.h"
#include "foundation/util/Notices.h"
#include "foundation/util/SqlQuote.h"
#include "foundation/util/Text.h"
#include "widgets/KeyValueList.h"
#include "widgets/ModalRunner.h"

#include <QAction>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QVBoxLayout>

#include <memory>

namespace tvx {
namespace {

// Placeholder shown in the three value labels before any lookup and after a rejected account.
const QString kEmptyLabel = QStringLiteral("...");

KeyValueList* fieldValueList(QWidget* parent, const QString& name)
{
    auto* list = new KeyValueList(parent);
    list->setObjectName(name);
    list->setHorizontalHeaderLabels({QStringLiteral("Field"), QStringLiteral("Value")});
    return list;
}

// The labels are bold and selectable by mouse, so a shown value such as the address can be copied.
QLabel* valueLabel(QWidget* parent, const QString& name)
{
    auto* label = new QLabel(kEmptyLabel, parent);
    label->setObjectName(name);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

} // namespace

Tfr_InfoRekKredit::Tfr_InfoRekKredit(QWidget* parent)
    : Tfr_new_template(parent)
{
    setWindowTitle(QStringLiteral("Informasi Rekening Kredit"));
    resize(1100, 700);
    // Both queries use the data module's MyCon2 connection.
    Connection* core = &CreateDataModule().MyCon2;

    MyQInfoKre.setObjectName(QStringLiteral("MyQInfoKre"));
    MyQInfoKre.setConnection(core);
    // lookup fills &WHERE with the account number on every run. Nothing in this file sets &ORDER.
    MyQInfoKre.setSql(QStringLiteral("SELECT *\nFROM `view_kre_nominatif_new`\n&WHERE\n&ORDER"));

    MyQTemp.setObjectName(QStringLiteral("MyQTemp"));
    MyQTemp.setConnection(core);
    // Returns one row per account with the savings balances, block totals and next instalment as
    // of &PER_TGL, which lookup fills with the chosen date. total_bisa_autodebet is the balance
    // minus 10000 minus the non-instalment blocks. Nothing in this file sets &WHERE2.
    MyQTemp.setSql(
        QStringLiteral("SELECT no_rekening, norek_tabungan, \n"
                       "    `TabGetSaldoAkhir`(norek_tabungan, &PER_TGL) AS saldo_tab,\n"
                       "    `TabGetSaldoBlokir`(norek_tabungan, &PER_TGL) AS saldo_blokir,\n"
                       "    (SELECT COUNT(*) AS jml FROM `tab_auto_debet_buka_blokir` \n"
                       "        WHERE tgl_expired >= &PER_TGL\n"
                       "            AND no_rekening_kredit=kredit.no_rekening) AS jml_open_blokir,\n"
                       "    (SELECT COUNT(*) AS jml FROM `tab_non_auto_debet` \n"
                       "        WHERE no_rekening_kredit=kredit.no_rekening) AS flg_non_auto_debet,\n"
                       "    (SELECT SUM(jumlah) AS total_blokir_angsuran FROM `tab_blokir_titipan` \n"
                       "        WHERE jumlah_penarikan=0\n"
                       "            AND jenis_blokir<>'Blokir Angsuran'\n"
                       "            AND no_rekening=kredit.norek_tabungan) AS blokir_non_angsuran,\n"
                       "    (`get_next_angsuran_pokok`(no_rekening, &PER_TGL) +\n"
                       "    `get_next_angsuran_bunga`(no_rekening, &PER_TGL)) AS total_angsuran,\n"
                       "    (SELECT SUM(jumlah) AS total_blokir_angsuran FROM `tab_blokir_titipan` \n"
                       "        WHERE jumlah_penarikan=0\n"
                       "            AND jenis_blokir='Blokir Angsuran'\n"
                       "            AND no_rekening=kredit.norek_tabungan) AS blokir_angsuran,          \n"
                       "    (SELECT SUM(jumlah) AS total_blokir_angsuran FROM `tab_blokir_titipan` \n"
                       "        WHERE jumlah_penarikan=0\n"
                       "            AND jenis_blokir='Kolektibilitas'\n"
                       "            AND no_rekening=kredit.norek_tabungan) AS blokir_kolektibilitas,          \n"
                       "    (`TabGetSaldoAkhir`(norek_tabungan, &PER_TGL) - 10000 -\n"
                       "    (SELECT SUM(jumlah) AS total_blokir_angsuran FROM `tab_blokir_titipan` \n"
                       "        WHERE jumlah_penarikan=0\n"
                       "            AND jenis_blokir<>'Blokir Angsuran'\n"
                       "            AND no_rekening=kredit.norek_tabungan)) AS total_bisa_autodebet,\n"
                       "    (SELECT COUNT(*) AS nCekJml\n"
                       "        FROM kretrans\n"
                       "        WHERE no_rekening=kredit.no_rekening\n"
                       "          AND tgl_trans=&PER_TGL\n"
                       "          AND my_kode_trans='300'\n"
                       "          AND ((pokok > 0) OR (bunga > 0))\n"
                       "          AND angsuran_ke=get_next_angsuran(kredit.no_rekening, &PER_TGL)) AS flg_sudah_trans\n"
                       "FROM kredit\n&WHERE\n&WHERE2"));

    auto* inputs = new QGridLayout;
    no_rekening = new QLineEdit(PanelContent);
    no_rekening->setObjectName(QStringLiteral("no_rekening"));
    no_rekening->setToolTip(QStringLiteral("No Rekening"));
    no_rekening->setMinimumWidth(220);
    // The trailing icon on the field opens the account list. The event filter installed next
    // catches leaving the field.
    no_rekeningRightButton =
        no_rekening->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView), QLineEdit::TrailingPosition);
    no_rekeningRightButton->setObjectName(QStringLiteral("no_rekeningRightButton"));
    no_rekeningRightButton->setToolTip(QStringLiteral("Daftar Rekening Kredit"));
    no_rekening->installEventFilter(this);
    per_tgl = new QDateEdit(PanelContent);
    per_tgl->setObjectName(QStringLiteral("per_tgl"));
    per_tgl->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    per_tgl->setCalendarPopup(true);
    nama_nasabah = valueLabel(PanelContent, QStringLiteral("nama_nasabah"));
    alamat_nasabah = valueLabel(PanelContent, QStringLiteral("alamat_nasabah"));
    jkw_periode = valueLabel(PanelContent, QStringLiteral("jkw_periode"));

    int row = 0;
    // Each call puts a caption label, made the buddy of its widget, in column 0 and the widget in
    // column 1, then moves to the next row.
    auto add = [&](const QString& caption, QWidget* w) {
        auto* label = new QLabel(caption, PanelContent);
        label->setBuddy(w);
        inputs->addWidget(label, row, 0);
        inputs->addWidget(w, row, 1);
        ++row;
    };
    add(QStringLiteral("No Rekening"), no_rekening);
    add(QStringLiteral("Per Tanggal"), per_tgl);
    add(QStringLiteral("Nama Nasabah"), nama_nasabah);
    add(QStringLiteral("Alamat"), alamat_nasabah);
    add(QStringLiteral("Jangka Waktu"), jkw_periode);
    // Column 2 holds no widgets and takes all the extra width, which keeps the caption and input
    // columns compact.
    inputs->setColumnStretch(2, 1);
    // The date picker and the account field keep their natural width.
    inputs->setAlignment(per_tgl, Qt::AlignLeft);
    inputs->setAlignment(no_rekening, Qt::AlignLeft);

    ValueListKre = fieldValueList(PanelContent, QStringLiteral("ValueListKre"));
    ValueListKreKolek = fieldValueList(PanelContent, QStringLiteral("ValueListKreKolek"));
    auto* lists = new QHBoxLayout;
    lists->addWidget(ValueListKre, 1);
    lists->addWidget(ValueListKreKolek, 1);

    // The layout is installed on PanelContent. The lists row gets stretch 1, so it takes the
    // remaining height.
    auto* content = new QVBoxLayout(PanelContent);
    content->setContentsMargins(8, 8, 8, 8);
    content->addLayout(inputs);
    content->addLayout(lists, 1);

    // The hidden "Refresh" runs the lookup.
    btlb_Refresh->hide();
    // A Refresh click goes through no_rekeningExit, so it shares the lookup's handling of database
    // errors.
    connect(btlb_Refresh, &QPushButton::clicked, this, &Tfr_InfoRekKredit::no_rekeningExit);
    connect(no_rekeningRightButton, &QAction::triggered, this, &Tfr_InfoRekKredit::no_rekeningRightButtonClick);
    // Every date change, whether picked or typed, sets the server variable and repeats the lookup.
    connect(per_tgl, &QDateEdit::dateChanged, this, &Tfr_InfoRekKredit::per_tglChange);
}

void Tfr_InfoRekKredit::FormShow()
{
    // The base show runs before the date is set and the lists are emptied.
    Tfr_new_template::FormShow();
    // Setting the date here does not send it to the server.
    const QSignalBlocker quiet(per_tgl);
    per_tgl->setDate(Var().SystemDate.date());
    // Both lists are emptied on every show. The labels and the account field are not touched here.
    ValueListKre->setLines({});
    ValueListKreKolek->setLines({});
}

bool Tfr_InfoRekKredit::eventFilter(QObject* watched, QEvent* event)
{
    // IsControlExit decides which events count as leaving the field. The event still goes on to
    // the base filter, so it is not consumed.
    if (watched == no_rekening && IsControlExit(event))
        no_rekeningExit();
    return Tfr_new_template::eventFilter(watched, event);
}

void Tfr_InfoRekKredit::per_tglChange()
{
    // @pv_per_tgl is set before the lookup starts, so the new date is in place when the queries
    // run.
    ExecSQLCore(QStringLiteral("SET @pv_per_tgl=") + SqlDate(per_tgl->date()) + u';');
    no_rekeningExit();
}

void Tfr_InfoRekKredit::no_rekeningExit()
{
    // A failing query ends the lookup where it stands, without a message.
    try {
        // Only DbError is caught, and other exceptions pass on. Labels and lists filled before the
        // failure keep their new content.
        lookup();
    } catch (const DbError&) {
    }
}

void Tfr_InfoRekKredit::clearLabels()
{
    nama_nasabah->setText(kEmptyLabel);
    alamat_nasabah->setText(kEmptyLabel);
    jkw_periode->setText(kEmptyLabel);
}

void Tfr_InfoRekKredit::lookup()
{
    // With a blank account nothing happens, and the labels and lists keep what they show.
    if (IsBlank(no_rekening->text()))
        return;
    const QString db = Var().CoreDatabase;
    // QuotedStr quotes the typed account for every query below, and db, the core database name,
    // prefixes each table.
    const QString acc = QuotedStr(no_rekening->text());
    // The count comes back as text, and only the exact string "0" rejects the account. Example: an
    // unverified account gives "0", so a warning is shown, focus returns to the field, the labels
    // reset to "..." and the lists stay unchanged.
    if (GetValueCore(QStringLiteral("select count(*) as hasil from ") + db +
                     QStringLiteral(".kredit where no_rekening=") + acc + QStringLiteral(" and verifikasi=1")) ==
        u"0") {
        ShowNotice(NoticeWarning, QStringLiteral("No Rekening tersebut tidak ada atau belum diverifikasi"));
        no_rekening->setFocus();
        clearLabels();
        return;
    }
    // nasabah_id is read without the verification condition, which has already passed for this
    // account just above.
    const QString id = GetValueCore(QStringLiteral("select nasabah_id as hasil from ") + db +
                                    QStringLiteral(".kredit where no_rekening=") + acc);
    nama_nasabah->setText(GetValueCore(QStringLiteral("select nama_nasabah as hasil from ") + db +
                                       QStringLiteral(".vbpr_nasabah where nasabah_id=") + QuotedStr(id)));
    alamat_nasabah->setText(GetValueCore(QStringLiteral("select alamat as hasil from ") + db +
                                         QStringLiteral(".vbpr_nasabah where nasabah_id=") + QuotedStr(id)));
    // Produces text such as "12 Bulan, Periode : <realisasi> s/d <jatuh tempo>". Any unit code
    // other than B or M is shown as Harian.
    jkw_periode->setText(
        GetValueCore(QStringLiteral("SELECT CONCAT_WS(\" \", jangka_waktu, IF(kode_satuan_waktu=\"B\",\"Bulan,\","
                                    "IF(kode_satuan_waktu=\"M\",\"Minggu,\",\"Harian,\")),   \"Periode :\", "
                                    "DATE_FORMAT(tgl_realisasi, \"%d %b %Y\"), \"s/d\",   DATE_FORMAT(tgl_jatuh_tempo, "
                                    "\"%d %b %Y\")) AS periode FROM ") +
                     db + QStringLiteral(".`view_kre_nominatif_new` WHERE no_rekening=") + acc));

    // An open query is refreshed and a closed one is opened.
    MyQInfoKre.setMacro(QStringLiteral("WHERE"), QStringLiteral("WHERE no_rekening=") + acc);
    if (MyQInfoKre.isActive())
        MyQInfoKre.refresh();
    else
        MyQInfoKre.open();
    // The lists are emptied before the row check, so an account with no row in the view ends with
    // both lists empty.
    ValueListKre->setLines({});
    ValueListKreKolek->setLines({});
    if (MyQInfoKre.isEmpty())
        return;
    MyQInfoKre.first();
    ValueListKre->setLines(LoanProfileLines(MyQInfoKre));
    // The amount lines are kept so the auto-debit lines can be appended after them rather than
    // replace them.
    QStringList amounts = LoanAmountLines(MyQInfoKre);
    ValueListKreKolek->setLines(amounts);

    MyQTemp.setMacro(QStringLiteral("WHERE"), QStringLiteral("WHERE no_rekening = ") + acc);
    // &PER_TGL receives the same chosen date as the one sent to @pv_per_tgl on a date change.
    MyQTemp.setMacro(QStringLiteral("PER_TGL"), SqlDate(per_tgl->date()));
    if (MyQTemp.isActive())
        MyQTemp.refresh();
    else
        MyQTemp.open();
    // With no MyQTemp row, the right list keeps only the amount lines.
    if (MyQTemp.isEmpty())
        return;
    MyQTemp.first();
    ValueListKreKolek->setLines(amounts + AutoDebitLines(MyQTemp));
}

void Tfr_InfoRekKredit::no_rekeningRightButtonClick()
{
    // The unique_ptr deletes the list when this method returns, on every path.
    auto list = std::make_unique<Tfr_DaftarKredit>(this);
    // Only verified accounts with remaining principal are offered. The text begins with "and" so
    // it follows the list's "WHERE 0=0 ".
    list->MyQKredit.setMacro(QStringLiteral("WHERE2"),
                             QStringLiteral(" and verifikasi=\"1\"  and pokok_saldo_akhir > 0"));
    // If the list cannot be opened or refreshed, nothing is shown.
    if (!list->OpenOrRefresh())
        return;
    ExecModal(*list);
    // Tag 2 marks a pick. Any other tag leaves the field and labels unchanged.
    if (list->Tag() != 2)
        return;
    // The current row of the list's query is the picked account.
    no_rekening->setText(list->MyQKredit.fieldText(QStringLiteral("no_rekening")));
    // Runs the same guarded lookup as leaving the field.
    no_rekeningExit();
    setTag(1); // closing the screen now asks the exit question
}

} // namespace tvx
