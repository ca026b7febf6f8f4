/*
 * Runs each modal dialog through exec() and acts in it from a queue of actions. run() records the
 * dialog, takes the next action and schedules it on the dialog's own event loop. The action is
 * retried every 10 ms until no more job waits or background work are pending than when the dialog
 * was shown. The guard installs the runner as the process's modal runner and removes it on
 * destruction. The ready-made actions press, accept, reject or click.
 */
#include "ScriptedModalRunner.h"

#include <QAbstractButton>
#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

#include "foundation/db/JobWait.h"

#include <functional>
#include <memory>

#include <gtest/gtest.h>

namespace tvx::test {
namespace {

QString describe(const QDialog& dialog)
{
    QString text = dialog.windowTitle();
    if (const auto* box = qobject_cast<const QMessageBox*>(&dialog))
        text += QStringLiteral(": ") + box->text();
    return text;
}

} // namespace

int ScriptedModalRunner::run(QDialog& dialog)
{
    // Each dialog is recorded before the queue is checked, so unexpected dialogs appear in shown
    // and texts too.
    shown << dialog.objectName();
    texts << describe(dialog);
    if (m_actions.empty()) {
        ADD_FAILURE() << "unexpected modal dialog " << dialog.objectName().toStdString() << " ("
                      << describe(dialog).toStdString() << ")";
        // Without an action the dialog is never executed, and Rejected is returned at once.
        return QDialog::Rejected;
    }
    Action action = std::move(m_actions.front());
    m_actions.pop_front();
    // The QPointer becomes null if the dialog is deleted, so a pending retry does nothing.
    QPointer<QDialog> guard(&dialog);
    // The action acts on the dialog as a person would: once the dialog
    // waits for nothing (its own statements, asked for while it is shown,
    // and the reads it started in the background, such as its first rows).
    const int waitsAtShow = ActiveJobWaits();
    const int backgroundAtShow = BackgroundWorkPending();
    // The function refers to itself only through a weak pointer, so it holds no cycle. Once run()
    // returns and act is destroyed, a pending retry stops rescheduling.
    auto act = std::make_shared<std::function<void()>>();
    const std::weak_ptr<std::function<void()>> again = act;
    *act = [guard, action, waitsAtShow, backgroundAtShow, again] {
        if (!guard)
            return;
        // For example, with 0 waits at show and 1 now, the action is put off 10 ms and checked
        // again.
        if (ActiveJobWaits() > waitsAtShow || BackgroundWorkPending() > backgroundAtShow) {
            if (const auto retry = again.lock())
                QTimer::singleShot(10, guard, *retry);
            return;
        }
        action(*guard);
        if (guard && guard->isVisible()) {
            ADD_FAILURE() << "the action left dialog " << guard->objectName().toStdString() << " open";
            guard->done(QDialog::Rejected);
        }
    };
    // The zero-delay timer fires only once exec() has started its event loop, so the action finds
    // the dialog shown.
    QTimer::singleShot(0, &dialog, *act);
    return dialog.exec();
}

ModalGuard::ModalGuard()
{
    auto runner = std::make_unique<ScriptedModalRunner>();
    m_runner = runner.get();
    SetModalRunner(std::move(runner));
}

ModalGuard::~ModalGuard() { SetModalRunner(nullptr); }

ScriptedModalRunner::Action PressMessageBoxButton(int standardButton)
{
    return [standardButton](QDialog& dialog) {
        auto* box = qobject_cast<QMessageBox*>(&dialog);
        // A failed ASSERT returns from the action only; the dialog stays open, and run() then
        // fails the test and rejects it.
        ASSERT_NE(box, nullptr) << "not a message box: " << dialog.objectName().toStdString();
        QAbstractButton* button = box->button(QMessageBox::StandardButton(standardButton));
        ASSERT_NE(button, nullptr);
        button->click();
    };
}

ScriptedModalRunner::Action AcceptDialog()
{
    return [](QDialog& dialog) { dialog.accept(); };
}

ScriptedModalRunner::Action RejectDialog()
{
    return [](QDialog& dialog) { dialog.reject(); };
}

ScriptedModalRunner::Action ClickButton(const QString& objectName)
{
    return [objectName](QDialog& dialog) {
        auto* button = dialog.findChild<QAbstractButton*>(objectName);
        ASSERT_NE(button, nullptr) << "no button " << objectName.toStdString();
        button->click();
    };
}

} // namespace tvx::test
