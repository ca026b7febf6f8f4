/*
 * Checks that exceptions escaping queued event handlers are shown as warnings while the event loop
 * keeps running: a DbError shows its own message, and a thrown int shows the generic unknown-error
 * text.
 */
#include "RecordingNotifier.h"

#include "foundation/db/Connection.h"

#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace tvx;
using namespace tvx::test;

namespace {

// The test programs run inside the program's own application object.
TEST(GuardedApplication, AnErrorLeavingAHandlerIsShownAndTheProgramGoesOn)
{
    NotifierGuard notifier;
    bool later = false;
    QTimer::singleShot(0, [] { throw DbError(2006, "MySQL server has gone away"); });
    QTimer::singleShot(0, [] { throw 42; });
    // This timer fires after both throws, so seeing it proves the loop survived them.
    QTimer::singleShot(20, [&] { later = true; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return later; }, 2000));
    EXPECT_EQ(notifier->texts(NoticeWarning),
              (QStringList{"MySQL server has gone away", "Terjadi kesalahan yang tidak dikenal...!"}));
}

} // namespace
