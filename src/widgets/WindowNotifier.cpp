/*
 * Maps notice kinds onto sliding windows of a NoticeWindowManager and modal boxes shown through
 * ExecModal.
 */
#include "WindowNotifier.h"

#include "InputDialogWindow.h"
#include "ModalRunner.h"
#include "NoticeWindowManager.h"

#include <QApplication>
#include <QMessageBox>

namespace tvx {

void MessageBeep(BeepKind) { QApplication::beep(); }

WindowNotifier::WindowNotifier()
    : m_windows(std::make_unique<NoticeWindowManager>())
{
}

WindowNotifier::~WindowNotifier() = default;

bool WindowNotifier::showNotice(int kind, const QString& text)
{
    // Only the question returns an answer: true for Yes; No is both the default and the Escape
    // button.
    if (kind == NoticeQuestion) {
        MessageBeep(BeepKind::Plain);
        QMessageBox box(QMessageBox::Question, QStringLiteral("Konfirmasi"), text, QMessageBox::Yes | QMessageBox::No);
        box.setObjectName(QStringLiteral("Konfirmasi"));
        box.setDefaultButton(QMessageBox::No);
        box.setEscapeButton(QMessageBox::No);
        return ExecModal(box) == QMessageBox::Yes;
    }
    // An empty key never replaces an earlier window.
    replaceNotice(QString(), kind, text);
    return false;
}

void WindowNotifier::replaceNotice(const QString& key, int kind, const QString& text)
{
    const bool warning = kind == NoticeWarning;
    // A warning gets the error beep and the caption "Warning"; any other kind gets the warning
    // beep and "Information".
    MessageBeep(warning ? BeepKind::Error : BeepKind::Warning);
    m_windows->show(warning ? QStringLiteral("Warning") : QStringLiteral("Information"), text, key);
}

void WindowNotifier::showCaptioned(int kind, const QString& caption, const QString& text)
{
    MessageBeep(kind == NoticeWarning ? BeepKind::Error : BeepKind::Warning);
    m_windows->show(caption, text, QString());
}

bool WindowNotifier::inputDialog(const QString& caption, const QString& prompt, QString& value)
{
    return InputDialogWindow::ask(caption, prompt, value);
}

} // namespace tvx
