#pragma once

#include "EodChecks.h"

#include <QString>

namespace tvx {

// Where the "Cek All" runner puts what it computes: the screen (through
// its own thread when the runner works on another one).
class EodRunView {
public:
    virtual ~EodRunView() = default;
    // Writes an amount field by name ("jml_nominatif_tab", "jml_kas_kecil").
    virtual void setAmount(const QString& field, const Decimal& value) = 0;
    // The progress bar moves by 10.
    virtual void advance() = 0;
    // A Yes/No question; true for Yes.
    virtual bool ask(const QString& question) = 0;
    // Timer1 around the balance-sheet computations.
    virtual void balanceSheetStarted() = 0;
    virtual void balanceSheetFinished() = 0;
    // Timer2 stops at the end of the computations.
    virtual void computationsFinished() = 0;
};

enum class EodRunEnd {
    Computed,            // every item computed: the evaluation follows
    StoppedAtMustBeZero, // No at the must-be-zero question
    ConnectionDeclined,  // No at the connection prompt of a runner query
};

struct EodRunResult {
    EodRunEnd end = EodRunEnd::Computed;
    // The must-be-zero findings, each line ended by CR LF.
    QString findings;
};

class EodWorker;

// The computations of a run in their order, from the must-be-zero balances
// to the balance sheet, with the progress steps; the mode is the one the
// checks were made for. In full mode a second worker (lane), when given,
// computes the nominative totals ahead while the run reads the journal.
// A stop (EodCancelled) and database errors reach the caller.
EodRunResult RunEodComputations(EodChecks& checks, EodRunView& view, EodWorker* lane = nullptr);

// The fields of an item's pair.
QString NominatifField(EodItem item);
QString NeracaField(EodItem item);
QString SelisihField(EodItem item);

} // namespace tvx
