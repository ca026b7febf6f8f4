#pragma once

#include "widgets/ModalRunner.h"

#include <QStringList>

#include <deque>
#include <functional>

class QDialog;

namespace tvx::test {

// Runs every modal dialog for real, but acts inside it from a script: each
// queued action runs once the next dialog is shown and must end it (press a
// button, accept, close). A dialog without a queued action fails the test
// and is dismissed unseen; an action that leaves its dialog open fails the
// test and the dialog is rejected.
class ScriptedModalRunner : public ModalRunner {
public:
    using Action = std::function<void(QDialog&)>;

    int run(QDialog& dialog) override;

    void onNext(Action action) { m_actions.push_back(std::move(action)); }
    bool allActionsUsed() const { return m_actions.empty(); }

    // objectName of every dialog run, in order ("Konfirmasi", "fr_SettingKoneksi").
    QStringList shown;
    // Window title and text of every dialog run (message boxes show their text).
    QStringList texts;

private:
    std::deque<Action> m_actions;
};

// Installs a ScriptedModalRunner for the lifetime of the guard.
class ModalGuard {
public:
    ModalGuard();
    ~ModalGuard();
    ScriptedModalRunner* operator->() { return m_runner; }
    ScriptedModalRunner& operator*() { return *m_runner; }

private:
    ScriptedModalRunner* m_runner;
};

// Ready-made actions.
ScriptedModalRunner::Action PressMessageBoxButton(int standardButton);
ScriptedModalRunner::Action AcceptDialog();
ScriptedModalRunner::Action RejectDialog();
ScriptedModalRunner::Action ClickButton(const QString& objectName);

} // namespace tvx::test
