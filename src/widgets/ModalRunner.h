#pragma once

#include <memory>

class QDialog;

namespace tvx {

// Every modal show of the program goes through ExecModal, so that a test can
// install a runner that acts inside the dialog (fills it, presses its
// buttons) instead of waiting for a person.
class ModalRunner {
public:
    virtual ~ModalRunner() = default;
    // Shows the dialog modally and returns its result code.
    virtual int run(QDialog& dialog) = 0;
};

// The program's runner: QDialog::exec.
class ExecModalRunner : public ModalRunner {
public:
    int run(QDialog& dialog) override;
};

ModalRunner& CurrentModalRunner();
// Installs the runner in use; nullptr restores QDialog::exec.
void SetModalRunner(std::unique_ptr<ModalRunner> runner);

// Shows a dialog modally through the runner in use. The dialog is marked
// as freed by its opener (property kFreedByOpener): it does not free itself
// when it closes.
int ExecModal(QDialog& dialog);
inline constexpr const char* kFreedByOpener = "freedByOpener";

} // namespace tvx
