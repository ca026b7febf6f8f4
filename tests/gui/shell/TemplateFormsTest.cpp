/*
 * Tests the shared form base classes: Tfr_template directly and Tfr_new_template through
 * RequiredForm, a subclass with one required control of each kind the check knows. The tests cover
 * construction side effects on the program folder and configuration file name, Cek_Validasi's
 * warning text, focus and yellow marking, Enter and Esc handling with the exit question that
 * depends on Tag, the port key filter, and dragging the window by its background. The fixture
 * fixes Var().SystemDate so the due-date check has a known reference. Each case builds a fresh
 * form, so no state carries between cases except the notifier's records.
 */
#include "ShellFixture.h"
#include "foundation/config/Session.h"
#include "shell/Tfr_new_template.h"
#include "shell/Tfr_template.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

using namespace tvx;

namespace {

// A screen with one required control of every kind the check knows, in
// this creation order, and one optional edit.
class RequiredForm : public Tfr_new_template {
public:
    RequiredForm()
    {
        setObjectName("fr_Required");
        // Creation order matters: the check lists failing controls in this order and focuses the
        // last one.
        auto* layout = new QVBoxLayout(PanelContent);
        nama = add<QLineEdit>(layout, "Nama Nasabah");
        alamat = add<QPlainTextEdit>(layout, "Alamat");
        plafon = add<QDoubleSpinBox>(layout, "Plafon");
        // QDoubleSpinBox caps at 99.99 by default, too low for the 1000 that fillAll sets.
        plafon->setMaximum(1e12);
        jatuhTempo = add<QDateEdit>(layout, "Tanggal Jatuh Tempo");
        kantor = add<QComboBox>(layout, "Kantor");
        // Never passed to SetRequired, so optional; tests also use it as the starting focus and as
        // a port-filter target.
        catatan = new QLineEdit(PanelContent);
        layout->addWidget(catatan);
    }
    // Creates W on PanelContent, marks it required with hint as its name in the warning, and lays
    // it out.
    template <class W> W* add(QVBoxLayout* layout, const QString& hint)
    {
        auto* w = new W(PanelContent);
        SetRequired(w, hint);
        layout->addWidget(w);
        return w;
    }
    void fillAll()
    {
        nama->setText("Budi");
        alamat->setPlainText("Jl. Malioboro");
        plafon->setValue(1000);
        // A day after the system date, which passes; the system date itself counts as expired.
        jatuhTempo->setDate(Var().SystemDate.date().addDays(1));
        // The combo has items and index 0, so it counts as chosen; index -1 fails.
        kantor->addItems({"001", "002"});
        kantor->setCurrentIndex(0);
    }

    QLineEdit* nama;
    QPlainTextEdit* alamat;
    QDoubleSpinBox* plafon;
    QDateEdit* jatuhTempo;
    QComboBox* kantor;
    QLineEdit* catatan;
};

class TemplateForms : public test::ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        Var().SystemDate = QDateTime(QDate(2024, 3, 15), QTime(0, 0));
    }
};

} // namespace

TEST_F(TemplateForms, CreationSetsTheProgramFolderAndRemovesLabelIni)
{
    // An empty label.ini is created and the file name cleared so the constructor's effects can be
    // seen: it sets IniFileName to TVXSupport.ini in the program folder, makes that folder current
    // and deletes label.ini.
    QFile label(Var().AppDir + "label.ini");
    ASSERT_TRUE(label.open(QIODevice::WriteOnly));
    label.close();
    Var().IniFileName.clear();
    Tfr_template form;
    EXPECT_EQ(Var().IniFileName, m_dir + "TVXSupport.ini");
    EXPECT_EQ(QDir::currentPath() + "/", m_dir);
    EXPECT_FALSE(QFile::exists(m_dir + "label.ini"));
    EXPECT_EQ(form.windowTitle(), "Form Template");
    // Tag is 0 for Tfr_template and 1 for a Tfr_new_template screen; the Esc test shows that Tag 1
    // asks before closing.
    EXPECT_EQ(form.Tag(), 0);
    EXPECT_TRUE(form.lbl_view_only->isHidden());
    RequiredForm screen;
    EXPECT_EQ(screen.Tag(), 1);
    EXPECT_TRUE(screen.PanelTopSystem->isHidden());
    EXPECT_TRUE(screen.PanelHeader->isHidden());
    EXPECT_EQ(screen.btlb_Refresh->text(), "Refresh");
    EXPECT_EQ(screen.btlb_Cancel->text(), "Batal");
    EXPECT_EQ(screen.btlb_Close->text(), "Keluar");
    // Refresh on the left, Batal and Keluar on the right.
    screen.resize(600, 400);
    screen.show();
    EXPECT_LT(screen.btlb_Refresh->x(), screen.width() / 2);
    EXPECT_GT(screen.btlb_Cancel->x(), screen.width() / 2);
    EXPECT_LT(screen.btlb_Cancel->x(), screen.btlb_Close->x());
}

TEST_F(TemplateForms, CekValidasiNamesEveryFailingControlAndFocusesTheLastOne)
{
    struct Case {
        const char* what;
        std::function<void(RequiredForm&)> change;
        QString message; // empty: the check passes
        std::function<QWidget*(RequiredForm&)> focused;
    };
    // Each case fills a fresh form and changes one thing: whitespace counts as empty, each message
    // line ends in CR LF and follows creation order, 0 fails a currency control while 0.01 passes,
    // and a date on the system date fails.
    const QList<Case> cases = {
        {"all filled", [](RequiredForm&) {}, "", nullptr},
        {"two empty edits",
         [](RequiredForm& f) {
             f.nama->setText("  ");
             f.alamat->clear();
         },
         "Nama Nasabah masih kosong !\r\nAlamat masih kosong !\r\n",
         [](RequiredForm& f) -> QWidget* { return f.alamat; }},
        {"currency 0", [](RequiredForm& f) { f.plafon->setValue(0); }, "Plafon ada yang masih 0 !\r\n",
         [](RequiredForm& f) -> QWidget* { return f.plafon; }},
        {"currency 0.01 passes", [](RequiredForm& f) { f.plafon->setValue(0.01); }, "", nullptr},
        {"date on the system date", [](RequiredForm& f) { f.jatuhTempo->setDate(Var().SystemDate.date()); },
         "Tanggal Jatuh Tempo belum diset atau sudah expired !\r\n",
         [](RequiredForm& f) -> QWidget* { return f.jatuhTempo; }},
        {"nothing chosen in the combo", [](RequiredForm& f) { f.kantor->setCurrentIndex(-1); },
         "Kantor masih kosong !\r\n", [](RequiredForm& f) -> QWidget* { return f.kantor; }},
        {"optional edit empty", [](RequiredForm& f) { f.catatan->clear(); }, "", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_notifier->notices.clear();
        RequiredForm form;
        form.fillAll();
        c.change(form);
        form.show();
        QApplication::setActiveWindow(&form);
        // Focus starts on the optional edit so that a move to the failing control can be seen.
        form.catatan->setFocus();
        const bool ok = form.Cek_Validasi();
        if (c.message.isEmpty()) {
            EXPECT_TRUE(ok);
            EXPECT_TRUE(m_notifier->notices.isEmpty());
            // A passing check leaves the first required edit unmarked.
            EXPECT_FALSE(IsMarkedYellow(form.nama));
            continue;
        }
        EXPECT_FALSE(ok);
        ASSERT_EQ(m_notifier->notices.size(), 1);
        EXPECT_EQ(m_notifier->notices[0].kind, NoticeWarning);
        EXPECT_EQ(m_notifier->notices[0].text, c.message);
        QWidget* expected = c.focused(form);
        // Focus may land on a child inside the control, as in a date or combo editor, so either
        // counts.
        EXPECT_TRUE(expected->hasFocus() || expected->isAncestorOf(QApplication::focusWidget()));
        EXPECT_TRUE(IsMarkedYellow(expected));
    }
}

TEST_F(TemplateForms, EnterMovesToTheNextControlAndEscClosesWithTheQuestion)
{
    QPointer<RequiredForm> form = new RequiredForm;
    form->show();
    QApplication::setActiveWindow(form);
    form->nama->setFocus();
    QTest::keyClick(form->nama, Qt::Key_Return);
    EXPECT_TRUE(form->alamat->hasFocus()); // a memo too gets no line break
    QTest::keyClick(form->alamat, Qt::Key_Return);
    EXPECT_EQ(form->alamat->toPlainText(), "");

    // Tag 1: Esc asks; No keeps the form, Yes closes and frees it.
    m_notifier->answerNext(false);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(m_notifier->questions, QStringList({"Yakin keluar dari aplikasi ?"}));
    ASSERT_TRUE(form);
    EXPECT_TRUE(form->isVisible());
    m_notifier->answerNext(true);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(form->isVisible());
    // The form is freed by a deferred delete, so the posted DeferredDelete events are delivered
    // before the QPointer is checked.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form.isNull());

    // Tag 0 (embedded in a tab): no question.
    QPointer<RequiredForm> quiet = new RequiredForm;
    quiet->setTag(0);
    quiet->show();
    QApplication::setActiveWindow(quiet);
    quiet->nama->setFocus();
    QTest::keyClick(quiet->nama, Qt::Key_Escape);
    EXPECT_FALSE(quiet->isVisible());
    // Still two questions: the Tag 0 form closed without asking.
    EXPECT_EQ(m_notifier->questions.size(), 2);

    // The footer buttons close too.
    QPointer<RequiredForm> footer = new RequiredForm;
    footer->setTag(0);
    footer->show();
    footer->btlb_Close->click();
    EXPECT_FALSE(footer->isVisible());
}

TEST_F(TemplateForms, PortFieldsAcceptDigitsAndDotOnly)
{
    RequiredForm form;
    // The filter can go on any line edit; a, b and X are dropped, leaving 3306., and Backspace
    // still deletes.
    form.InstallPortKeyFilter(form.catatan);
    form.show();
    QApplication::setActiveWindow(&form);
    form.catatan->setFocus();
    QTest::keyClicks(form.catatan, "33a0b6.X");
    EXPECT_EQ(form.catatan->text(), "3306.");
    QTest::keyClick(form.catatan, Qt::Key_Backspace);
    EXPECT_EQ(form.catatan->text(), "3306");
}

TEST_F(TemplateForms, OldTemplateColoursRequiredInputsOnActivation)
{
    Tfr_template form;
    auto* layout = new QVBoxLayout(&form);
    auto* required = new QLineEdit(&form);
    TemplateForm::SetRequired(required, "Wajib");
    auto* optional = new QLineEdit(&form);
    layout->addWidget(required);
    layout->addWidget(optional);
    // Tfr_template colours required inputs when FormActivate runs; the optional edit stays
    // uncoloured.
    form.FormActivate();
    EXPECT_TRUE(IsMarkedYellow(required));
    EXPECT_FALSE(IsMarkedYellow(optional));

    // Esc closes a Tfr_template without a question.
    form.show();
    QApplication::setActiveWindow(&form);
    optional->setFocus();
    QTest::keyClick(optional, Qt::Key_Escape);
    EXPECT_FALSE(form.isVisible());
}

// The background and its panels drag the window; a press in a field, even
// one the form watches (a port filter, a list watched for the mouse),
// selects text there and leaves the window where it is.
TEST_F(TemplateForms, OnlyTheBackgroundDragsTheWindow)
{
    struct Case {
        const char* what;
        std::function<QWidget*(RequiredForm&)> target;
        bool drags;
    };
    // Only the content panel starts a drag; a press on the filtered port field or on the memo
    // viewport, where the form is installed as event filter, does not set FDragging.
    const Case cases[] = {
        {"content panel", [](RequiredForm& f) -> QWidget* { return f.PanelContent; }, true},
        {"port field", [](RequiredForm& f) -> QWidget* { return f.catatan; }, false},
        {"watched memo", [](RequiredForm& f) -> QWidget* { return f.alamat->viewport(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RequiredForm form;
        form.InstallPortKeyFilter(form.catatan);
        // The form filters the memo viewport's events, making it a watched widget.
        form.alamat->viewport()->installEventFilter(&form);
        form.catatan->setText("3306");
        form.alamat->setPlainText("Jl. Malioboro");
        form.resize(400, 300);
        form.move(100, 100);
        form.show();
        const QPoint start = form.pos();
        QWidget* target = c.target(form);
        const QPoint grip(5, 5);
        const QPoint to = grip + QPoint(30, 0);
        QTest::mousePress(target, Qt::LeftButton, {}, grip);
        EXPECT_EQ(form.FDragging, c.drags);
        // The move is built by hand so it carries the held left button and a global position; the
        // form follows by 30 pixels only when a drag started.
        QMouseEvent move(QEvent::MouseMove, QPointF(to), QPointF(target->mapToGlobal(to)), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(target, &move);
        QTest::mouseRelease(target, Qt::LeftButton, {}, to);
        EXPECT_FALSE(form.FDragging);
        EXPECT_EQ(form.pos(), c.drags ? start + QPoint(30, 0) : start);
        EXPECT_EQ(form.size(), QSize(400, 300));
    }
}

TEST_F(TemplateForms, WindowsAreDraggedByTheirBackground)
{
    RequiredForm form;
    form.resize(400, 300);
    form.move(100, 100);
    form.show();
    const QPoint start = form.pos();
    QWidget* footer = form.PanelFooter;
    const QPoint grip(5, 5);
    // A press on the footer panel starts a drag like the content panel does, and a move of (30,
    // 20) shifts the window by the same amount.
    QTest::mousePress(footer, Qt::LeftButton, {}, grip);
    EXPECT_TRUE(form.FDragging);
    QMouseEvent move(QEvent::MouseMove, QPointF(grip + QPoint(30, 20)),
                     QPointF(footer->mapToGlobal(grip + QPoint(30, 20))), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(footer, &move);
    QTest::mouseRelease(footer, Qt::LeftButton, {}, grip + QPoint(30, 20));
    EXPECT_FALSE(form.FDragging);
    EXPECT_EQ(form.pos(), start + QPoint(30, 20));
    EXPECT_EQ(form.size(), QSize(400, 300));
}
