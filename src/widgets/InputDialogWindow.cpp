/*
 * Builds a modal prompt dialog with a wrapped label, a masked single-line edit, and OK and cancel
 * buttons. The dialog is sized in units of the font's average letter width and centred on the
 * primary screen. ask creates it without a parent, runs it through ExecModal, and writes the
 * edit's text back into value only on acceptance. On cancel, value keeps what was passed in.
 */
#include "InputDialogWindow.h"

#include "ModalRunner.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace tvx {

int AverageLetterWidth(const QFont& font)
{
    QString letters;
    for (char c = 'A'; c <= 'Z'; ++c)
        letters += QChar::fromLatin1(c);
    for (char c = 'a'; c <= 'z'; ++c)
        letters += QChar::fromLatin1(c);
    const int total = QFontMetrics(font).horizontalAdvance(letters);
    // This is the mean advance of the 52 ASCII letters, rounded up. For example, a total of 520
    // gives 10, and 521 gives 11.
    return (total + 51) / 52;
}

InputDialogWindow::InputDialogWindow(const QString& caption, const QString& prompt, const QString& value,
                                     QWidget* parent)
    : QDialog(parent),
      m_prompt(new QLabel(prompt, this)),
      m_edit(new QLineEdit(value, this)),
      m_ok(new QPushButton(QStringLiteral("Ok"), this)),
      m_cancel(new QPushButton(QStringLiteral("Batal"), this))
{
    setObjectName(QStringLiteral("InputDialog"));
    setWindowTitle(caption);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    const int w = AverageLetterWidth(font());
    // Widths are measured in quarter letter widths. With w = 8 this gives a content width of 328
    // pixels, a client width of 360, and a margin of 16 on each side.
    const int contentWidth = 164 * w / 4;
    const int clientWidth = 180 * w / 4;
    const int margin = (clientWidth - contentWidth) / 2;

    m_prompt->setObjectName(QStringLiteral("prompt"));
    m_prompt->setWordWrap(true);
    m_prompt->setFixedWidth(contentWidth);
    m_edit->setObjectName(QStringLiteral("edit"));
    // The edit always masks its text, whatever the prompt asks for.
    m_edit->setEchoMode(QLineEdit::Password);
    m_edit->setMaxLength(kMaxLength);
    m_edit->setFixedWidth(contentWidth);
    // The preset value is selected, so typing replaces it.
    m_edit->selectAll();
    m_ok->setObjectName(QStringLiteral("ok"));
    m_ok->setDefault(true);
    m_ok->setAutoDefault(true);
    m_cancel->setObjectName(QStringLiteral("cancel"));
    // Only OK answers Enter, so Enter accepts the dialog even while cancel has focus.
    m_cancel->setAutoDefault(false);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->addWidget(m_prompt);
    layout->addWidget(m_edit);
    layout->addSpacing(4);
    layout->addLayout(buttons);
    // The dialog takes its size from its contents and cannot be resized by hand.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    m_edit->setFocus();

    // The size is settled before centring, so rect() already holds the final size.
    adjustSize();
    // If there is no primary screen, the dialog stays at its default position.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

QString InputDialogWindow::value() const { return m_edit->text(); }

bool InputDialogWindow::ask(const QString& caption, const QString& prompt, QString& value)
{
    InputDialogWindow dialog(caption, prompt, value);
    if (ExecModal(dialog) != QDialog::Accepted)
        return false;
    value = dialog.value();
    return true;
}

} // namespace tvx
