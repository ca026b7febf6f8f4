/*
 * Tests ShowNotice and InputDialog through test::NotifierGuard's notifier, which records each
 * notice shown and hands out queued answers. Information and warning notices give false. Questions
 * and inputs take the scripted answers in the order they were queued.
 */
#include "foundation/util/Notices.h"

#include "RecordingNotifier.h"

#include <gtest/gtest.h>

using namespace tvx;

TEST(Notices, InformationAndWarningAlwaysReturnFalse)
{
    test::NotifierGuard notifier;
    EXPECT_FALSE(ShowNotice(NoticeInformation, "Data berhasil disimpan"));
    EXPECT_FALSE(ShowNotice(NoticeWarning, "Maaf"));
    ASSERT_EQ(notifier->notices.size(), 2);
    EXPECT_EQ(notifier->notices[1].kind, NoticeWarning);
}

TEST(Notices, QuestionsAndInputsAnswerFromTheScript)
{
    test::NotifierGuard notifier;
    notifier->answerNext(true);
    notifier->answerNext(false);
    notifier->inputNext(QString("rahasia"));
    notifier->inputNext(std::nullopt);
    EXPECT_TRUE(ShowNotice(NoticeQuestion, "Yakin ?"));
    EXPECT_FALSE(ShowNotice(NoticeQuestion, "Yakin lagi ?"));
    QString value = "old";
    EXPECT_TRUE(InputDialog("Password", "Masukkan password", value));
    EXPECT_EQ(value, "rahasia");
    // A cancelled input (nullopt) returns false and leaves value as it was.
    EXPECT_FALSE(InputDialog("Password", "Masukkan password", value));
    EXPECT_EQ(value, "rahasia");
    EXPECT_TRUE(notifier->allAnswersUsed());
}
