#pragma once

#include <QString>

#include <memory>

namespace tvx {

// The kinds of ShowNotice.
enum NoticeKind { NoticeInformation = 1, NoticeWarning = 2, NoticeQuestion = 3 };

// Every notice, question and password prompt of the program goes through one
// object. The shell installs the window implementation; tests install a
// recording one that answers from a script.
class Notifier {
public:
    virtual ~Notifier() = default;
    // Kinds 1 and 2 show a notice and return false; kind 3 asks Yes/No
    // ("Konfirmasi", No by default) and returns true for Yes.
    virtual bool showNotice(int kind, const QString& text) = 0;
    // Masked one-line input with "Ok"/"Batal"; Ok stores the text in value.
    virtual bool inputDialog(const QString& caption, const QString& prompt, QString& value) = 0;
    // A notice (kind 1 or 2) that takes the place of the one shown earlier
    // under the same key, for reminders a timer repeats; a plain notice
    // where notices do not stay on screen.
    virtual void replaceNotice(const QString& key, int kind, const QString& text);
    // A notice (kind 1 or 2) under a caption of its own ("Info", "Error")
    // where the screen names its messages so; a plain notice where notices
    // carry no caption.
    virtual void showCaptioned(int kind, const QString& caption, const QString& text);
};

// Writes notices to standard error and answers every question with No.
class ConsoleNotifier : public Notifier {
public:
    bool showNotice(int kind, const QString& text) override;
    bool inputDialog(const QString& caption, const QString& prompt, QString& value) override;
};

Notifier& CurrentNotifier();
// Installs the notifier in use; nullptr restores the console one.
void SetNotifier(std::unique_ptr<Notifier> notifier);

bool ShowNotice(int kind, const QString& text);
bool InputDialog(const QString& caption, const QString& prompt, QString& value);
void ReplaceNotice(const QString& key, int kind, const QString& text);
void ShowCaptionedNotice(int kind, const QString& caption, const QString& text);

} // namespace tvx
