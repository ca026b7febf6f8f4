#include "ModalRunner.h"

#include <QDialog>

namespace tvx {
namespace {

std::unique_ptr<ModalRunner>& slot()
{
    static std::unique_ptr<ModalRunner> runner;
    return runner;
}

} // namespace

int ExecModalRunner::run(QDialog& dialog) { return dialog.exec(); }

ModalRunner& CurrentModalRunner()
{
    if (!slot())
        slot() = std::make_unique<ExecModalRunner>();
    return *slot();
}

void SetModalRunner(std::unique_ptr<ModalRunner> runner) { slot() = std::move(runner); }

int ExecModal(QDialog& dialog)
{
    // The opener owns the dialog and reads its Tag and fields afterwards;
    // the dialog must not free itself meanwhile (the opener's statements
    // let the window's events run).
    dialog.setProperty(kFreedByOpener, true);
    return CurrentModalRunner().run(dialog);
}

} // namespace tvx
