#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace tvx {

// The password prompt of InputDialog: caption, word-wrapped prompt, a masked
// one-line edit (at most 255 characters) prefilled and selected, "Ok"
// (default, Enter) and "Batal" (Esc). Centred on the screen; its widths
// follow the average letter width of its font.
class InputDialogWindow : public QDialog {
    Q_OBJECT
public:
    static constexpr int kMaxLength = 255;

    InputDialogWindow(const QString& caption, const QString& prompt, const QString& value, QWidget* parent = nullptr);

    QString value() const;
    QLineEdit* edit() const { return m_edit; }
    QPushButton* okButton() const { return m_ok; }
    QPushButton* cancelButton() const { return m_cancel; }

    // Shows the dialog modally; Ok stores the edit's text in value.
    static bool ask(const QString& caption, const QString& prompt, QString& value);

private:
    QLabel* m_prompt;
    QLineEdit* m_edit;
    QPushButton* m_ok;
    QPushButton* m_cancel;
};

// Average width of the 52 letters A-Z and a-z in the font, rounded up.
int AverageLetterWidth(const QFont& font);

} // namespace tvx
