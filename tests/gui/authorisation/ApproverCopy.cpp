/*
 * Drives the officer's request dialog in GUI tests: the returned action files the request, starts
 * the approver's copy, then polls the dialog until its Tag leaves 1 or 90 seconds pass;
 * finishedCleanly then checks how that process ended.
 */
#include "ApproverCopy.h"

#include "authorisation/Tfr_OtorisasiCetak.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QThread>

namespace tvx::test {

ScriptedModalRunner::Action ApproverCopy::decides(const QStringList& agentArgs, QString* memo)
{
    return [this, agentArgs, memo](QDialog& dialog) {
        auto& d = static_cast<Tfr_OtorisasiCetak&>(dialog);
        d.cb_otorisator->setCurrentIndex(d.cb_otorisator->findText(agentArgs.value(0)));
        d.btlb_Save->click();
        m_started = true;
        m_agent.start(QStringLiteral(TVX_APPROVER_AGENT), agentArgs);
        QElapsedTimer clock;
        clock.start();
        // Timer1Timer is called by hand so the dialog keeps polling the request row while events
        // are processed.
        while (d.Tag() == 1 && clock.elapsed() < 90000) {
            QCoreApplication::processEvents();
            QThread::msleep(100);
            d.Timer1Timer();
        }
        if (memo)
            *memo = d.alasan->toPlainText();
        d.btlb_Cancel->click();
    };
}

bool ApproverCopy::finishedCleanly()
{
    if (!m_started)
        return true;
    // Clean means it finished within 90 seconds, normally, with exit code 0.
    return m_agent.waitForFinished(90000) && m_agent.exitStatus() == QProcess::NormalExit && m_agent.exitCode() == 0;
}

} // namespace tvx::test
