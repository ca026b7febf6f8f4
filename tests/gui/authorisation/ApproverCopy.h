#pragma once

#include "ScriptedModalRunner.h"

#include <QProcess>
#include <QStringList>

namespace tvx::test {

// The authoriser's own copy of the program in a second process
// (authorisation_approver_agent): the two meet only through flg_otorisasi.
class ApproverCopy {
public:
    // The action for the officer's request dialog: choose the authoriser,
    // "Kirim", start the approver's copy with agentArgs (login, password,
    // approve|reject [reason]), poll until it decided, then leave the
    // dialog. memo, when given, receives the dialog's memo at that moment.
    ScriptedModalRunner::Action decides(const QStringList& agentArgs, QString* memo = nullptr);
    // The environment of the approver's copy (TVX_AGENT_DATABASE, ...),
    // set before decides() runs.
    void setEnvironment(const QProcessEnvironment& env) { m_agent.setProcessEnvironment(env); }
    // Waits for the approver's copy; true when it ended after one decision
    // (also when it was never started).
    bool finishedCleanly();
    QString errors() { return QString::fromLocal8Bit(m_agent.readAllStandardError()); }

private:
    QProcess m_agent;
    bool m_started = false;
};

} // namespace tvx::test
