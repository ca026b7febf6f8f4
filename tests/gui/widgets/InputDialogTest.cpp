/*
 * Drives InputDialog through scripted modal runs. The first run checks the caption, prompt, masked
 * edit, preselected starting text and default Ok button, then types and presses Enter. The later
 * runs cancel with Esc and with the cancel button, and value must keep the last accepted text. A
 * second test checks that the edit and window widths scale with the average letter width.
 */
#include "ScriptedModalRunner.h"
#include "widgets/InputDialogWindow.h"
#include "widgets/WindowNotifier.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace tvx;

namespace {

// static_cast does not check the type; this assumes the dialog handed to a scripted run is the
// InputDialogWindow that InputDialog opens.
InputDialogWindow& asInput(QDialog& d) { return static_cast<InputDialogWindow&>(d); }

} // namespace

TEST(InputDialog, OkStoresTheMaskedTextAndBatalLeavesTheValue)
{
    SetNotifier(std::make_unique<WindowNotifier>());
    test::ModalGuard modal;
    modal->onNext([](QDialog& d) {
        InputDialogWindow& w = asInput(d);
        EXPECT_EQ(w.windowTitle(), "Otorisasi");
        EXPECT_EQ(w.findChild<QLabel*>("prompt")->text(), "Masukkan password anda");
        EXPECT_TRUE(w.findChild<QLabel*>("prompt")->wordWrap());
        EXPECT_EQ(w.edit()->echoMode(), QLineEdit::Password);
        EXPECT_EQ(w.edit()->maxLength(), 255);
        EXPECT_EQ(w.edit()->text(), "lama");
        EXPECT_EQ(w.edit()->selectedText(), "lama");
        EXPECT_EQ(w.okButton()->text(), "Ok");
        EXPECT_EQ(w.cancelButton()->text(), "Batal");
        EXPECT_TRUE(w.okButton()->isDefault());
        // Because the whole starting text is selected, typing replaces it, so value becomes
        // "rahasia" and not "lamarahasia".
        QTest::keyClicks(w.edit(), "rahasia");
        QTest::keyClick(w.edit(), Qt::Key_Return); // Enter is Ok
    });
    QString value = "lama";
    EXPECT_TRUE(InputDialog("Otorisasi", "Masukkan password anda", value));
    EXPECT_EQ(value, "rahasia");

    modal->onNext([](QDialog& d) {
        QTest::keyClicks(asInput(d).edit(), "salah");
        QTest::keyClick(asInput(d).edit(), Qt::Key_Escape); // Esc is Batal
    });
    EXPECT_FALSE(InputDialog("Otorisasi", "Masukkan password anda", value));
    EXPECT_EQ(value, "rahasia");

    modal->onNext(test::ClickButton("cancel"));
    EXPECT_FALSE(InputDialog("Otorisasi", "Masukkan password anda", value));
    EXPECT_EQ(value, "rahasia");
    // Removes the notifier so later tests do not inherit it.
    SetNotifier(nullptr);
}

TEST(InputDialog, WidthsFollowTheAverageLetterWidth)
{
    InputDialogWindow w("Caption", "Prompt", "");
    const int avg = AverageLetterWidth(w.font());
    EXPECT_GT(avg, 0);
    // Widths are counted in quarters of the average letter width with integer division: with avg 8
    // the edit is 164*8/4 = 328 pixels and the window 180*8/4 = 360.
    EXPECT_EQ(w.edit()->width(), 164 * avg / 4);
    EXPECT_EQ(w.width(), 180 * avg / 4);
}
