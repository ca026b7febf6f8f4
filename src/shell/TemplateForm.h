#pragma once

#include <QDialog>
#include <QPoint>

class QKeyEvent;
class QLineEdit;
class QMouseEvent;

namespace tvx {

// What both base forms give every window of the program: the start-up of
// the process settings, keyboard preview (Enter moves to the next control,
// Esc closes), the required-field check Cek_Validasi, the port key filter,
// dragging the window by its background, and release on close.
//
// A control is marked required with Tag 1 (SetControlTag / SetRequired);
// its Hint (the tool tip) names it in the check's messages.
//
// The template's creation runs in this constructor, before a derived form
// builds its controls, so a derived FormCreate always follows it.
class TemplateForm : public QDialog {
    Q_OBJECT
public:
    explicit TemplateForm(QWidget* parent = nullptr);

    // The configuration file: the program's name + ".ini" in the folder of
    // the files the program writes (ChooseDataDir): beside the program, or
    // the user's application data folder when the program's is read-only.
    static QString ConfigurationFile();
    // Tests place the program in a folder of their own: every form created
    // afterwards takes AppDir and IniFileName from here. Empty = the real
    // program folder.
    static void SetProgramLocation(const QString& appDir, const QString& iniFile);

    int Tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

    // Tags and hints of controls.
    static int ControlTag(const QObject* control);
    static void SetControlTag(QWidget* control, int tag);
    static void SetRequired(QWidget* control, const QString& hint);
    // A control's "exit": the event is its focus leaving for another control
    // of the window, not the window losing the focus (another window, a
    // pop-up or menu of its own, a notice sliding in).
    static bool IsControlExit(const QEvent* event);

    // The required-field check: every control with Tag 1, in creation
    // order; failing controls turn yellow and the last one takes the focus;
    // the collected messages are shown as one warning. True when all pass.
    bool Cek_Validasi();

    // Number fields such as ports: the only characters typed are digits and
    // "."; keys without a character (Tab, Delete, arrows...) keep working.
    void InstallPortKeyFilter(QLineEdit* edit);
    // True when the key may reach a number field.
    static bool log_portKeyPress(const QKeyEvent* event);

    // The form as the content of a tab page: no border, filling the page.
    void EmbedIn(QWidget* page);

    // Windows can be dragged by their background and by these surfaces.
    void AddDragSurface(QWidget* surface);
    bool FAllowDrag = true;
    bool FDragging = false;
    QPoint FDownPoint;

    // Keyboard preview: sees keys before the focused control. Returns true
    // when the key was used.
    virtual bool FormKeyPress(QKeyEvent* event);

    // Changes made on the form and not yet saved; closing it loses them.
    virtual int PendingChanges() const { return 0; }

public slots:
    void reject() override;
    // Runs once, at the form's first show, after its opener has set it up.
    virtual void FormShow();

protected:
    // Asked before closing; false keeps the form open.
    virtual bool FormCloseQuery();
    // The form is released and freed once closed.
    virtual void FormClose();

    void bgMouseDown(QMouseEvent* event);
    void bgMouseMove(QMouseEvent* event);
    void bgMouseUp(QMouseEvent* event);

    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // Centres the window on the screen.
    void centreOnScreen();

private:
    void FormCreate();

    int m_tag = 0;
    bool m_closing = false;
    bool m_shownOnce = false;
};

// Paints a control's input background yellow (required fields).
void MarkYellow(QWidget* control);
bool IsMarkedYellow(const QWidget* control);

} // namespace tvx
