/*
 * Serves as the base dialog for the program's windows. The constructor runs FormCreate, which
 * installs one application-wide key filter and fills the shared Var() with AppDir and IniFileName
 * before a derived form builds anything. KeyPreview routes Enter and Esc to FormKeyPress of the
 * innermost TemplateForm under the focus. Closing goes reject → close → closeEvent: FormCloseQuery
 * decides, the close is held with a 50 ms poll while server waits are pending, and FormClose then
 * frees the form. The mouse handlers and eventFilter share FDragging and FDownPoint to drag the
 * window by its background.
 */
#include "TemplateForm.h"

#include "foundation/config/Session.h"
#include "foundation/db/JobWait.h"
#include "foundation/util/Files.h"
#include "foundation/util/Notices.h"
#include "foundation/util/Text.h"
#include "widgets/ModalRunner.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileInfo>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QStandardPaths>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace tvx {
namespace {

// This dynamic property holds a control's tag. Absent means 0, and 1 marks a required field for
// Cek_Validasi.
const char* const kTagProperty = "Tag";

struct ProgramLocation {
    QString appDir;
    QString iniFile;
};

// Holds the overrides from SetProgramLocation; an empty field means the real location is used.
ProgramLocation& programLocation()
{
    static ProgramLocation location;
    return location;
}
// IsMarkedYellow compares against this exact colour, so any control whose Base was set to plain
// yellow also counts as marked.
const QColor kRequiredYellow(Qt::yellow);

// The program's name + ".ini".
QString configurationFileName()
{
    // completeBaseName drops only the last suffix: "tool.exe" gives "tool.ini", and "my.tool.exe"
    // gives "my.tool.ini".
    const QFileInfo exe(QCoreApplication::applicationFilePath());
    return exe.completeBaseName() + QStringLiteral(".ini");
}

// The folder of the configuration file and the logs, chosen once per run:
// beside the program when the program may write there; otherwise (a program
// installed under Program Files or /usr) the user's application data folder,
// which starts with a copy of the files found beside the program.
QString dataDir()
{
    // The lambda runs once per process. A folder that becomes writable or read-only later does not
    // change the choice.
    static const QString dir = [] {
        const QString programDir = GetAppDir();
        return ChooseDataDir(programDir, IsFolderWritable(programDir),
                             QStandardPaths::writableLocation(QStandardPaths::AppDataLocation),
                             {configurationFileName(), QStringLiteral("MaslaveMonitor.ini")});
    }();
    return dir;
}

// Gives the innermost template form under the focused control the first
// look at each key press (the forms' keyboard preview).
class KeyPreview : public QObject {
public:
    static void install()
    {
        // Only one filter exists for the whole application, created by the first form. It is
        // parented to qApp, so it lives as long as the application.
        static KeyPreview* preview = nullptr;
        if (!preview && qApp) {
            preview = new KeyPreview(qApp);
            qApp->installEventFilter(preview);
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        // A key goes first to the focused control and then up to its
        // parents; the form looks at it once, at the first stop.
        auto* widget = qobject_cast<QWidget*>(watched);
        QWidget* focus = QApplication::focusWidget();
        // If a widget has focus, only the delivery to that widget counts; with no focus, the
        // window itself is accepted. Propagation to parents is then ignored, so FormKeyPress sees
        // each press once.
        if (!widget || (focus ? widget != focus : !widget->isWindow()))
            return false;
        // The walk stops at the nearest TemplateForm, so a form embedded with EmbedIn answers
        // before its host. It also stops at the window boundary, so keys of another top-level
        // window never reach a form behind it.
        for (QWidget* w = widget; w; w = w->parentWidget()) {
            if (auto* form = qobject_cast<TemplateForm*>(w))
                return form->isEnabled() && form->FormKeyPress(static_cast<QKeyEvent*>(event));
            if (w->isWindow())
                break;
        }
        return false;
    }

private:
    using QObject::QObject;
};

// Editors inside grids keep Enter and Esc for themselves.
bool insideItemView(const QWidget* w)
{
    for (; w; w = w->parentWidget()) {
        if (qobject_cast<const QAbstractItemView*>(w))
            return true;
        if (w->isWindow())
            break;
    }
    return false;
}

// A multi-line editor keeps Enter only when it carries the "wantReturns" property. Other widgets
// with that property still have Enter handled by the form.
bool wantsReturns(const QWidget* w)
{
    return w && w->property("wantReturns").toBool() &&
           (qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QTextEdit*>(w));
}

} // namespace

void MarkYellow(QWidget* control)
{
    // The widget's palette is copied so that only Base (and Button for combos) change; its other
    // colours stay.
    QPalette pal = control->palette();
    pal.setColor(QPalette::Base, kRequiredYellow);
    // A drop-down list paints its face with the button colour.
    if (qobject_cast<QComboBox*>(control))
        pal.setColor(QPalette::Button, kRequiredYellow);
    control->setPalette(pal);
}

bool IsMarkedYellow(const QWidget* control) { return control->palette().color(QPalette::Base) == kRequiredYellow; }

TemplateForm::TemplateForm(QWidget* parent)
    : QDialog(parent)
{
    // Derived constructors run after this, so their set-up already sees AppDir, IniFileName and
    // the current folder.
    FormCreate();
}

QString TemplateForm::ConfigurationFile()
{
    // An override wins. Otherwise the path is built from the folder chosen once per run.
    if (!programLocation().iniFile.isEmpty())
        return programLocation().iniFile;
    // The name is appended without a separator, so the folder from dataDir must carry its own
    // trailing separator.
    return dataDir() + configurationFileName();
}

void TemplateForm::SetProgramLocation(const QString& appDir, const QString& iniFile)
{
    // Both fields are replaced together, so an empty string resets that field to its default. Only
    // forms created afterwards are affected.
    programLocation() = {appDir, iniFile};
}

// The template's creation: process settings, program directory, the
// configuration file's path, and the removal of an old "label.ini".
void TemplateForm::FormCreate()
{
    FAllowDrag = true;
    KeyPreview::install();
    VaskosoftVAR& var = Var();
    // Without an override, AppDir is the data folder (which may be the user's folder), not always
    // the program's own folder.
    var.AppDir = programLocation().appDir.isEmpty() ? dataDir() : programLocation().appDir;
    var.IniFileName = ConfigurationFile();
    ApplyProcessFormats();
    // Relative paths used later resolve against AppDir.
    QDir::setCurrent(var.AppDir);
    // This check runs on every form's creation, not only the first.
    const QString label = var.AppDir + QStringLiteral("label.ini");
    if (QFile::exists(label))
        QFile::remove(label);
}

// A null control or a missing or non-numeric property gives 0.
int TemplateForm::ControlTag(const QObject* control) { return control ? control->property(kTagProperty).toInt() : 0; }

void TemplateForm::SetControlTag(QWidget* control, int tag) { control->setProperty(kTagProperty, tag); }

bool TemplateForm::IsControlExit(const QEvent* event)
{
    if (event->type() != QEvent::FocusOut)
        return false;
    // Focus moving inside the window (Tab, a click, Shift+Tab) counts as an exit. Window
    // activation, pop-ups and the menu bar do not.
    switch (static_cast<const QFocusEvent*>(event)->reason()) {
    case Qt::ActiveWindowFocusReason:
    case Qt::PopupFocusReason:
    case Qt::MenuBarFocusReason:
        return false;
    default:
        return true;
    }
}

void TemplateForm::SetRequired(QWidget* control, const QString& hint)
{
    // This overwrites any earlier tag and tool tip. The hint becomes the start of the control's
    // message line.
    SetControlTag(control, 1);
    control->setToolTip(hint);
}

bool TemplateForm::Cek_Validasi()
{
    QString messages;
    QWidget* lastFailing = nullptr;
    // findChildren searches recursively, so controls of an embedded form are checked too.
    const QList<QWidget*> controls = findChildren<QWidget*>();
    for (QWidget* c : controls) {
        if (ControlTag(c) != 1)
            continue;
        const QString hint = c->toolTip();
        QString failure;
        // Only these six types can fail; a Tag 1 control of any other type always passes.
        if (auto* e = qobject_cast<QLineEdit*>(c)) {
            if (IsBlank(e->text()))
                failure = QStringLiteral(" masih kosong !");
        } else if (auto* m = qobject_cast<QPlainTextEdit*>(c)) {
            if (IsBlank(m->toPlainText()))
                failure = QStringLiteral(" masih kosong !");
        } else if (auto* t = qobject_cast<QTextEdit*>(c)) {
            if (IsBlank(t->toPlainText()))
                failure = QStringLiteral(" masih kosong !");
        } else if (auto* d = qobject_cast<QDateTimeEdit*>(c)) {
            // The date must be strictly after the system date: with a system date of the 5th, a
            // field set to the 5th fails and the 6th passes.
            if (d->date() <= Var().SystemDate.date())
                failure = QStringLiteral(" belum diset atau sudah expired !");
        } else if (auto* money = qobject_cast<QDoubleSpinBox*>(c)) {
            // This is an exact comparison with zero, so 0.01 passes.
            if (money->value() == 0)
                failure = QStringLiteral(" ada yang masih 0 !");
        } else if (auto* combo = qobject_cast<QComboBox*>(c)) {
            // An index of -1 means nothing is selected; an empty editable text with a selected
            // item still passes.
            if (combo->currentIndex() < 0)
                failure = QStringLiteral(" masih kosong !");
        }
        if (failure.isEmpty())
            continue;
        // Each failure adds one CRLF-ended line of hint plus reason; an empty hint leaves just the
        // reason.
        messages += hint + failure + QStringLiteral("\r\n");
        MarkYellow(c);
        // Focus moves to each failing control in turn, so the last one in the list ends up holding
        // it.
        c->setFocus();
        lastFailing = c;
    }
    if (lastFailing)
        lastFailing->setFocus();
    // The reason text is never empty, so messages is non-blank exactly when some control failed.
    if (IsBlank(messages))
        return true;
    ShowNotice(NoticeWarning, messages);
    return false;
}

void TemplateForm::InstallPortKeyFilter(QLineEdit* edit)
{
    // This property tells eventFilter which watched objects get the port rule.
    edit->setProperty("portField", true);
    edit->installEventFilter(this);
    // Pasted text obeys the same rule as typed keys.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), edit));
}

bool TemplateForm::log_portKeyPress(const QKeyEvent* event)
{
    // These keys always pass, so Enter and Esc still reach the form's keyboard handling and
    // editing keys still work.
    switch (event->key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        return true;
    default:
        break;
    }
    // Only typed characters are restricted: keys without a printable
    // character (Tab, Shift+Tab, Delete, arrows, Home/End, shortcuts) keep
    // their work.
    const QString text = event->text().toUpper();
    if (text.isEmpty() || !text[0].isPrint())
        return true;
    // Only one ASCII digit or dot is accepted. Multi-character text is rejected, and so are
    // non-ASCII digits that isDigit accepts, by the check below 128.
    return text.size() == 1 && (text[0].isDigit() || text[0] == u'.') && text[0].unicode() < 128;
}

void TemplateForm::EmbedIn(QWidget* page)
{
    // Qt::Widget makes the dialog a child: it has no frame and isWindow() turns false, which
    // switches off dragging and centring by window.
    setParent(page, Qt::Widget);
    auto* layout = page->layout();
    // A page without a layout gets a zero-margin vertical layout; an existing layout keeps its
    // margins.
    if (!layout) {
        layout = new QVBoxLayout(page);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    layout->addWidget(this);
}

void TemplateForm::AddDragSurface(QWidget* surface)
{
    surface->setProperty("dragSurface", true);
    surface->installEventFilter(this);
}

bool TemplateForm::FormKeyPress(QKeyEvent* event)
{
    const int key = event->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    // Every other key returns false and goes on to the control.
    if (!enter && key != Qt::Key_Escape)
        return false;
    // Any modifier other than the keypad one rejects the key: Shift+Enter or Ctrl+Esc reaches the
    // control, while keypad Enter still counts.
    if (event->modifiers() & ~(Qt::KeypadModifier))
        return false;
    QWidget* focus = QApplication::focusWidget();
    // This is tested before Esc, so Esc inside a grid cancels the cell edit instead of closing the
    // form.
    if (insideItemView(focus))
        return false;
    if (key == Qt::Key_Escape) {
        // Esc closes even from a multi-line editor, because wantsReturns is only asked for Enter.
        close();
        return true;
    }
    if (wantsReturns(focus))
        return false;
    // A focused button belonging to this form is clicked instead of the default button.
    if (auto* button = qobject_cast<QPushButton*>(focus); button && isAncestorOf(button)) {
        button->click();
        return true;
    }
    // The first visible, enabled default button in findChildren order is clicked.
    const QList<QPushButton*> buttons = findChildren<QPushButton*>();
    for (QPushButton* b : buttons) {
        if (b->isDefault() && b->isVisible() && b->isEnabled()) {
            b->click();
            return true;
        }
    }
    // With no button to press, Enter acts like Tab.
    focusNextChild();
    return true;
}

void TemplateForm::reject()
{
    // Outside a close, Esc and reject go through close() so that FormCloseQuery and the wait check
    // apply. During closeEvent, m_closing lets QDialog's own reject through instead of recursing.
    if (m_closing)
        QDialog::reject();
    else
        close();
}

bool TemplateForm::FormCloseQuery() { return true; }

void TemplateForm::FormShow() {}

void TemplateForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A later hide and show does not run FormShow again.
    if (!m_shownOnce) {
        m_shownOnce = true;
        FormShow();
    }
}

// A form shown with ExecModal is freed by its opener, which still reads it.
void TemplateForm::FormClose()
{
    // deleteLater frees the form once control returns to the event loop, so code still on the
    // stack finishes first.
    if (!property(kFreedByOpener).toBool())
        deleteLater();
}

// A wait either counts every active job or only the waits that hold this form.
bool TemplateForm::waitingForServer() const { return WaitsForEveryJob() ? ActiveJobWaits() > 0 : IsHeldByWait(this); }

void TemplateForm::closeEvent(QCloseEvent* event)
{
    // Once a close is waiting, repeated attempts skip FormCloseQuery, so the user is asked only
    // once.
    if (!m_closeAfterWait && !FormCloseQuery()) {
        event->ignore();
        return;
    }
    if (waitingForServer()) {
        // A handler of the form waits for its server: the statement ends
        // (closing the screen cancels it) and the form closes once the
        // handler is done with it, never under it.
        event->ignore();
        // A null argument cancels every wait; otherwise only the waits within this form are
        // cancelled.
        CancelWaitsWithin(WaitsForEveryJob() ? nullptr : this);
        m_closeAfterWait = true;
        // Only one poll timer exists, however often close is asked for.
        if (!m_closePoll) {
            m_closePoll = new QTimer(this);
            connect(m_closePoll, &QTimer::timeout, this, [this] {
                if (waitingForServer())
                    return;
                m_closePoll->deleteLater();
                m_closePoll = nullptr;
                // This calls close() again and passes back through closeEvent with
                // m_closeAfterWait set.
                close();
            });
            m_closePoll->start(50);
        }
        return;
    }
    // This is reset so that a later close, after this one is ignored by the dialog, asks
    // FormCloseQuery again.
    m_closeAfterWait = false;
    m_closing = true;
    QDialog::closeEvent(event);
    m_closing = false;
    if (event->isAccepted())
        FormClose();
}

void TemplateForm::bgMouseDown(QMouseEvent* event)
{
    // Only the left button on a top-level form starts a drag; embedded forms never move.
    if (event->button() != Qt::LeftButton || !isWindow())
        return;
    FDragging = true;
    // This is the cursor's offset from the window's origin. For a window at (100,100) and a press
    // at (130,110) the offset is (30,10); a cursor moved to (230,210) puts the window at
    // (200,200).
    FDownPoint = event->globalPosition().toPoint() - pos();
}

void TemplateForm::bgMouseMove(QMouseEvent* event)
{
    // FAllowDrag is tested on each move, so clearing it stops a drag already under way.
    if (FDragging && FAllowDrag && isWindow())
        move(event->globalPosition().toPoint() - FDownPoint);
}

void TemplateForm::bgMouseUp(QMouseEvent* event)
{
    // Any left release ends the drag, even one whose press started elsewhere.
    if (event->button() == Qt::LeftButton)
        FDragging = false;
}

void TemplateForm::mousePressEvent(QMouseEvent* event)
{
    bgMouseDown(event);
    QDialog::mousePressEvent(event);
}

void TemplateForm::mouseMoveEvent(QMouseEvent* event)
{
    bgMouseMove(event);
    QDialog::mouseMoveEvent(event);
}

void TemplateForm::mouseReleaseEvent(QMouseEvent* event)
{
    bgMouseUp(event);
    QDialog::mouseReleaseEvent(event);
}

bool TemplateForm::eventFilter(QObject* watched, QEvent* event)
{
    // Rejected keys are swallowed; this is tested before the drag check, so a field can be both.
    if (event->type() == QEvent::KeyPress && watched->property("portField").toBool())
        return !log_portKeyPress(static_cast<QKeyEvent*>(event));
    // Only the background surfaces drag: a press in a field or list that the
    // form watches for other reasons selects text there.
    if (!watched->property("dragSurface").toBool())
        return QDialog::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        bgMouseDown(static_cast<QMouseEvent*>(event));
        break;
    case QEvent::MouseMove:
        bgMouseMove(static_cast<QMouseEvent*>(event));
        break;
    case QEvent::MouseButtonRelease:
        bgMouseUp(static_cast<QMouseEvent*>(event));
        break;
    default:
        break;
    }
    // The drag handlers never consume the event, so the surface still receives its clicks.
    return QDialog::eventFilter(watched, event);
}

void TemplateForm::centreOnScreen()
{
    // This uses the primary screen's free area. For an area centred at (960,520) and a 400×300
    // form, rect().center() is (199,149) and the window moves to (761,371). With no screen, the
    // window does not move.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

} // namespace tvx
