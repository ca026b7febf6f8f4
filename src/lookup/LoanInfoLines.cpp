/*
 * Turns the current row of the nominative view and of the auto-debit check into "key=value" lines
 * for the loan information lists. Each value is read by field name, either as raw text, as a "code
 * - name" pair, or through FormatDisplayValue with a fixed amount, count or date format. The
 * auto-debit lines derive the debitable amount first and feed it to the verdict. Both compare
 * amounts in whole cents.
 */
#include "LoanInfoLines.h"

#include "foundation/db/Query.h"
#include "foundation/util/Text.h"
#include "grid/DisplayFormat.h"

#include <cmath>

namespace tvx {
namespace {

// Display formats passed to FormatDisplayValue: amounts with two decimals, counts without
// decimals, dates as day/month/year.
const QString kAmount = QStringLiteral("#,#0.00");
const QString kCount = QStringLiteral("#,#0");
const QString kDate = QStringLiteral("dd/MM/yyyy");

QString text(const Query& q, const char* field) { return q.fieldText(QString::fromLatin1(field)); }

QString formatted(const Query& q, const char* field, const QString& format)
{
    return FormatDisplayValue(q.fieldValue(QString::fromLatin1(field)), format);
}

QString line(const QString& key, const QString& value) { return key + u'=' + value; }

// Joins a code field and its name field, e.g. "A1" and "Kas" give "A1 - Kas". An empty field
// leaves its side empty around the separator.
QString pair(const Query& q, const char* code, const char* name)
{
    return text(q, code) + QStringLiteral(" - ") + text(q, name);
}

// Amounts compared in cents, so that equal decimals compare equal.
qint64 cents(const QVariant& v)
{
    // A null amount counts as zero, so an empty instalment, block or balance compares like 0.
    if (v.isNull())
        return 0;
    // The value goes through its text and a double and is rounded to the nearest cent: "1500.5"
    // gives 150050. Text that is not a number gives 0.
    return std::llround(v.toString().toDouble() * 100.0);
}

} // namespace

QString KolekName(const QVariant& grade)
{
    bool ok = false;
    // A grade that does not read as an integer, including an empty value, falls to "Macet", as
    // does any integer outside 1-4. " 3" trims to 3 and gives "Kurang Lancar".
    const int g = grade.toString().trimmed().toInt(&ok);
    if (ok) {
        switch (g) {
        case 1:
            return QStringLiteral("Lancar");
        case 2:
            return QStringLiteral("DPK");
        case 3:
            return QStringLiteral("Kurang Lancar");
        case 4:
            return QStringLiteral("Diragukan");
        default:
            break;
        }
    }
    return QStringLiteral("Macet");
}

QStringList LoanProfileLines(const Query& q)
{
    QStringList out;
    // The monthly rate is the annual rate's text divided by 12, e.g. 18 gives 1.50. Text that is
    // not a number gives 0.00.
    out << line(QStringLiteral("Cabang"), pair(q, "kode_kantor", "nama_kantor"))
        << line(QStringLiteral("Integrasi"), pair(q, "kode_integrasi", "deskripsi_integrasi"))
        << line(QStringLiteral("Produk"), pair(q, "kode_produk", "deskripsi_produk"))
        << line(QStringLiteral("Type Kredit"), pair(q, "type_kredit", "deskripsi_type_kredit"))
        << line(QStringLiteral("Suku Bunga/Tahun"), formatted(q, "suku_bunga_per_tahun", kAmount))
        << line(QStringLiteral("Suku Bunga/Bulan"),
                FormatDisplayValue(text(q, "suku_bunga_per_tahun").toDouble() / 12.0, kAmount))
        << line(QStringLiteral("Status Kredit"), text(q, "status_kredit"));
    // The old account number and its grade are listed only when the old number is not blank.
    if (!IsBlank(text(q, "no_rekening_old"))) {
        out << line(QStringLiteral("No Rekening Lama"), text(q, "no_rekening_old"))
            << line(QStringLiteral("Kolektibilitas No Rekening Lama"), text(q, "no_rekening_old_kolek"));
    }
    // The collateral binding's row ends with the binding's description
    // once more after "-": the view offers no further value for it.
    out << line(QStringLiteral("Nama SO"), text(q, "nama_so"))
        << line(QStringLiteral("Nama AO"), text(q, "deskripsi_group2"))
        << line(QStringLiteral("Nama Kolektor"), text(q, "deskripsi_group3"))
        << line(QStringLiteral("No Rekening Tabungan"), text(q, "norek_tabungan"))
        << line(QStringLiteral("Jenis Agunan"), pair(q, "jenis_agunan", "deskripsi_jenis_agunan"))
        << line(QStringLiteral("Ikatan Agunan"),
                pair(q, "ikatan_agunan", "deskripsi_ikatan_hukum") + u'-' + text(q, "deskripsi_ikatan_hukum"))
        << line(QStringLiteral("Agunan"), text(q, "deskripsi_agunan"))
        << line(QStringLiteral("Kolektibilitas"),
                text(q, "kolek_bi") + QStringLiteral(" - ") + KolekName(q.fieldValue(QStringLiteral("kolek_bi"))))
        << line(QStringLiteral("Kolektibilitas s/d EOM"), text(q, "kolek_bi_eom") + QStringLiteral(" - ") +
                                                              KolekName(q.fieldValue(QStringLiteral("kolek_bi_eom"))))
        << line(QStringLiteral("FT Angsuran"), formatted(q, "ft_angsuran", kCount))
        << line(QStringLiteral("FT Hari Pokok"), formatted(q, "ft_hari_pokok", kCount))
        << line(QStringLiteral("FT Hari Bunga"), formatted(q, "ft_hari_bunga", kCount))
        << line(QStringLiteral("FT Hari Angsuran"), formatted(q, "ft_hari", kCount))
        << line(QStringLiteral("FT Hari Angsuran s/d EOM"), formatted(q, "ft_hari_eom", kCount))
        << line(QStringLiteral("FT Hari JT Kredit"), formatted(q, "ft_jt", kCount));
    // An empty date column shows as empty text.
    if (text(q, "debius").trimmed() == u"1") {
        out << line(QStringLiteral("Debius"), text(q, "debius"))
            << line(QStringLiteral("Tgl Debius"), formatted(q, "tgl_debius", kDate))
            << line(QStringLiteral("Saldo Debius"), formatted(q, "saldo_debius", kAmount));
    }
    // As with the Debius block, the AYDA lines appear only when the flag's trimmed text is exactly
    // "1". "0", blank or any other value leaves all three lines out.
    if (text(q, "ayda").trimmed() == u"1") {
        out << line(QStringLiteral("AYDA"), text(q, "ayda"))
            << line(QStringLiteral("Tgl AYDA"), formatted(q, "tgl_ayda", kDate))
            << line(QStringLiteral("Saldo AYDA"), formatted(q, "saldo_ayda", kAmount));
    }
    return out;
}

QStringList LoanAmountLines(const Query& q)
{
    QStringList out;
    // Label and field pairs in display order. Each pair becomes one amount line in the loop below,
    // so adding a pair adds a line.
    const std::pair<const char*, const char*> amounts[] = {
        {"Jml Pinjaman", "jml_pinjaman"},
        {"Baki Debet", "baki_debet"},
        {"Saldo Provisi", "saldo_provisi"},
        {"Saldo Adm", "saldo_adm"},
        {"Saldo Biaya", "saldo_biaya"},
        {"Baki Debet Netto", "baki_debet_netto"},
        {"Tagihan Bulan ini", "tagihan_bulan_ini"},
        {"Jml Tunggakan Pokok", "jumlah_tunggakan_pokok"},
        {"Jml Tunggakan Bunga", "jumlah_tunggakan_bunga"},
        {"Jml Total Tunggakan", "jumlah_tunggakan"},
        {"Jml Tunggakan Denda", "tunggakan_denda"},
        {"Jml Angsuran Pokok", "jumlah_angsuran_pokok"},
        {"Jml Angsuran Bunga", "jumlah_angsuran_bunga"},
        {"Jml Total Angsuran", "jumlah_angsuran"},
    };
    for (const auto& [key, field] : amounts)
        out << line(QString::fromLatin1(key), formatted(q, field, kAmount));
    out << line(QStringLiteral("Tgl Pembayaran Terakhir"), formatted(q, "last_payment", kDate))
        << line(QStringLiteral("Jml Sisa Bulan Angsuran"), formatted(q, "sisa_bulan_angsuran", kCount));
    return out;
}

QVariant DebitableAmount(const Query& check)
{
    const QVariant given = check.fieldValue(QStringLiteral("total_bisa_autodebet"));
    // A non-null total_bisa_autodebet is returned as it stands, without rounding to cents.
    if (!given.isNull())
        return given;
    const QVariant saldo = check.fieldValue(QStringLiteral("saldo_tab"));
    // With neither value present the result is null, the same as the given field.
    if (saldo.isNull())
        return given;
    // Worked in cents: a balance of 250000.00 with no non-instalment block gives 25000000 -
    // 1000000 - 0 = 24000000, returned as the text "240000.00". A balance below 10000 gives a
    // negative amount.
    const qint64 c = cents(saldo) - 1000000 - cents(check.fieldValue(QStringLiteral("blokir_non_angsuran")));
    return QVariant(QString::number(double(c) / 100.0, 'f', 2));
}

QString AutoDebitVerdict(const QVariant& instalment, const QVariant& debitable, const QVariant& instalmentBlocks)
{
    const qint64 due = cents(instalment);
    // Both conditions must hold. With an instalment of 500000.00, a debitable amount of 240000.00
    // fails the first and gives "Tidak bisa" whatever the blocks. Blocks of 499999.99 fail the
    // second.
    return due <= cents(debitable) && cents(instalmentBlocks) == due ? QStringLiteral("Bisa")
                                                                     : QStringLiteral("Tidak bisa");
}

QStringList AutoDebitLines(const Query& q)
{
    // The debitable amount is derived once and used both for its own line and for the verdict, so
    // the two always agree.
    const QVariant debitable = DebitableAmount(q);
    QStringList out;
    out << line(QStringLiteral("Saldo Akhir Tabungan"), formatted(q, "saldo_tab", kAmount))
        << line(QStringLiteral("Jml Open Blokir"), text(q, "jml_open_blokir"))
        << line(QStringLiteral("Flag Non Autodebet"), text(q, "flg_non_auto_debet"))
        << line(QStringLiteral("Jml Angsuran Autodebet"), formatted(q, "total_angsuran", kAmount))
        << line(QStringLiteral("Jml Blokir Non Angsuran"), formatted(q, "blokir_non_angsuran", kAmount))
        << line(QStringLiteral("Jml Blokir untuk Angsuran"), formatted(q, "blokir_angsuran", kAmount))
        << line(QStringLiteral("Jml Blokir untuk Kolektibilitas"), formatted(q, "blokir_kolektibilitas", kAmount))
        << line(QStringLiteral("Jml yang bisa didebet"), FormatDisplayValue(debitable, kAmount))
        << line(QStringLiteral("Jml Transaksi Angsuran Hari ini"), formatted(q, "flg_sudah_trans", kCount))
        << line(QStringLiteral("Status Autodebet"),
                AutoDebitVerdict(q.fieldValue(QStringLiteral("total_angsuran")), debitable,
                                 q.fieldValue(QStringLiteral("blokir_angsuran"))));
    return out;
}

} // namespace tvx
