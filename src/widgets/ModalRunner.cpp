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

int ExecModal(QDialog& dialog) { return CurrentModalRunner().run(dialog); }

} // namespace tvx
