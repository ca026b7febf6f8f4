/*
 * Routes notices, questions and text prompts through one process-wide Notifier held in a
 * function-local slot, which starts as the console notifier the first time it is asked for.
 * ShowNotice, InputDialog and ReplaceNotice run the notifier on the application object's thread
 * and block a calling thread until it answers. ShowCaptionedNotice calls the notifier on whatever
 * thread calls it. The Notifier defaults for replaceNotice and showCaptioned drop the key or
 * caption and fall back to showNotice.
 */
#include "Notices.h"

#include <QCoreApplication>
#include <QThread>

#include <cstdio>

namespace tvx {
namespace {

std::unique_ptr<Notifier>& slot()
{
    static std::unique_ptr<Notifier> notifier;
    return notifier;
}

// Notices are windows of the window's thread: asked for on another thread
// (a connection's worker, whose lost-link rule asks a question), they are
// shown there while the asking thread waits for the answer.
template <class F> auto onWindowThread(F f) -> decltype(f())
{
    // With no application object, or when already on its thread, f runs directly. A blocking
    // queued call on the object's own thread would deadlock, and this check prevents that.
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread())
        return f();
    // The blocking call returns only after the lambda has written result. Capturing result, f and
    // the callers' arguments by reference is therefore valid, and the return type must be
    // default-constructible.
    decltype(f()) result{};
    QMetaObject::invokeMethod(
        app, [&] { result = f(); }, Qt::BlockingQueuedConnection);
    return result;
}

} // namespace

void Notifier::replaceNotice(const QString&, int kind, const QString& text) { showNotice(kind, text); }

void Notifier::showCaptioned(int kind, const QString&, const QString& text) { showNotice(kind, text); }

bool ConsoleNotifier::showNotice(int kind, const QString& text)
{
    // Any kind other than 2 or 3, kind 1 included, gets the Information caption.
    const char* caption = kind == NoticeWarning ? "Warning" : kind == NoticeQuestion ? "Konfirmasi" : "Information";
    std::fprintf(stderr, "[%s] %s\n", caption, qUtf8Printable(text));
    // False for every kind, so a question asked on the console is always answered No.
    return false;
}

bool ConsoleNotifier::inputDialog(const QString& caption, const QString& prompt, QString&)
{
    // value is left untouched, and false reads as a cancelled prompt.
    std::fprintf(stderr, "[%s] %s (no answer)\n", qUtf8Printable(caption), qUtf8Printable(prompt));
    return false;
}

Notifier& CurrentNotifier()
{
    // Created lazily, so notices work before a window notifier is installed and again after
    // SetNotifier(nullptr).
    if (!slot())
        slot() = std::make_unique<ConsoleNotifier>();
    return *slot();
}

void SetNotifier(std::unique_ptr<Notifier> notifier) { slot() = std::move(notifier); }

bool ShowNotice(int kind, const QString& text)
{
    const bool answer = onWindowThread([&] { return CurrentNotifier().showNotice(kind, text); });
    // True counts only for questions: a notifier returning true for kind 1 or 2 still gives false
    // here.
    return kind == NoticeQuestion && answer;
}

bool InputDialog(const QString& caption, const QString& prompt, QString& value)
{
    return onWindowThread([&] { return CurrentNotifier().inputDialog(caption, prompt, value); });
}

void ReplaceNotice(const QString& key, int kind, const QString& text)
{
    // The lambda returns true only so that onWindowThread has a value type to carry back.
    onWindowThread([&] {
        CurrentNotifier().replaceNotice(key, kind, text);
        return true;
    });
}

void ShowCaptionedNotice(int kind, const QString& caption, const QString& text)
{
    CurrentNotifier().showCaptioned(kind, caption, text);
}

} // namespace tvx
