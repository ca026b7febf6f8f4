#pragma once

#include "foundation/util/Notices.h"

#include <memory>

namespace tvx {

class NoticeWindowManager;

// The program's notices: kinds 1 and 2 as sliding notification windows
// ("Information", "Warning"), kind 3 as the modal Yes/No box "Konfirmasi"
// with No as the default, and the masked InputDialog.
class WindowNotifier : public Notifier {
public:
    WindowNotifier();
    ~WindowNotifier() override;

    bool showNotice(int kind, const QString& text) override;
    bool inputDialog(const QString& caption, const QString& prompt, QString& value) override;
    void replaceNotice(const QString& key, int kind, const QString& text) override;
    void showCaptioned(int kind, const QString& caption, const QString& text) override;

    NoticeWindowManager& windows() { return *m_windows; }

private:
    std::unique_ptr<NoticeWindowManager> m_windows;
};

// The message beeps of the notices. Qt offers one system beep; the kinds are
// kept so a platform with distinct sounds can tell them apart.
enum class BeepKind { Plain, Warning, Error };
void MessageBeep(BeepKind kind);

} // namespace tvx
