/*
 * Records what the program shows and answers it from queues filled by answerNext and inputNext, in
 * order. Running out of answers fails the test. Each guard installs its notifier as the process's
 * notifier and removes it on destruction.
 */
#include "RecordingNotifier.h"

#include <gtest/gtest.h>

namespace tvx::test {

bool RecordingNotifier::showNotice(int kind, const QString& text)
{
    // Only questions consume an answer; any other notice is recorded and returns false.
    if (kind != NoticeQuestion) {
        notices.append({kind, text});
        return false;
    }
    questions << text;
    // A question without a scripted answer counts as "no".
    if (m_answers.empty()) {
        ADD_FAILURE() << "unexpected question: " << text.toStdString();
        return false;
    }
    const bool yes = m_answers.front();
    m_answers.pop_front();
    return yes;
}

void RecordingNotifier::replaceNotice(const QString& key, int kind, const QString& text)
{
    notices.append({kind, text, key});
}

void RecordingNotifier::showCaptioned(int kind, const QString& caption, const QString& text)
{
    notices.append({kind, text, QString(), caption});
}

bool RecordingNotifier::inputDialog(const QString&, const QString& prompt, QString& value)
{
    prompts << prompt;
    if (m_inputs.empty()) {
        ADD_FAILURE() << "unexpected input prompt: " << prompt.toStdString();
        return false;
    }
    const std::optional<QString> answer = m_inputs.front();
    m_inputs.pop_front();
    // A scripted nullopt acts as a cancelled prompt: value keeps its old content and the result is
    // false.
    if (!answer)
        return false;
    value = *answer;
    return true;
}

QStringList RecordingNotifier::texts(int kind) const
{
    QStringList out;
    for (const Notice& n : notices) {
        if (n.kind == kind)
            out << n.text;
    }
    return out;
}

// The raw pointer stays valid while the notifier is installed, that is, until the guard is
// destroyed.
NotifierGuard::NotifierGuard()
{
    auto notifier = std::make_unique<RecordingNotifier>();
    m_notifier = notifier.get();
    SetNotifier(std::move(notifier));
}

NotifierGuard::~NotifierGuard() { SetNotifier(nullptr); }

} // namespace tvx::test
