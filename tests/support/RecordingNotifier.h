#pragma once

#include "foundation/util/Notices.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <deque>
#include <optional>

namespace tvx::test {

// Records every notice and answers questions and input prompts from a
// script. A question or prompt without a scripted answer fails the test.
class RecordingNotifier : public Notifier {
public:
    struct Notice {
        int kind;
        QString text;
        QString key = {};     // the key of a notice that replaces its predecessor
        QString caption = {}; // a caption of its own (ShowCaptionedNotice)
    };

    bool showNotice(int kind, const QString& text) override;
    void replaceNotice(const QString& key, int kind, const QString& text) override;
    void showCaptioned(int kind, const QString& caption, const QString& text) override;
    bool inputDialog(const QString& caption, const QString& prompt, QString& value) override;

    void answerNext(bool yes) { m_answers.push_back(yes); }
    void inputNext(std::optional<QString> text) { m_inputs.push_back(std::move(text)); }

    QList<Notice> notices; // kinds 1 and 2
    QStringList questions; // kind 3 texts, in order
    QStringList prompts;   // InputDialog prompts, in order
    QStringList texts(int kind) const;
    bool allAnswersUsed() const { return m_answers.empty() && m_inputs.empty(); }

private:
    std::deque<bool> m_answers;
    std::deque<std::optional<QString>> m_inputs;
};

// Installs a RecordingNotifier for the lifetime of the guard.
class NotifierGuard {
public:
    NotifierGuard();
    ~NotifierGuard();
    RecordingNotifier* operator->() { return m_notifier; }
    RecordingNotifier& operator*() { return *m_notifier; }

private:
    RecordingNotifier* m_notifier;
};

} // namespace tvx::test
