#pragma once

#include "TemplateForm.h"

class QLabel;
class QPushButton;
class QSpinBox;

namespace tvx {

// The newer base form of the screens: a hidden system bar with a close
// mark, a hidden header, the content and a footer with "Refresh" on the
// left and "Batal", "Keluar" on the right. Tag is 1 after creation: while
// it is 1 the form asks before closing, "Yakin keluar dari aplikasi ?" as a
// window of its own, "Yakin menutup <caption> ?" in a tab (openers that
// embed it set Tag to 0). Unsaved changes are always asked about, by count.
class Tfr_new_template : public TemplateForm {
    Q_OBJECT
public:
    explicit Tfr_new_template(QWidget* parent = nullptr);

    QWidget* PanelTopSystem;
    QLabel* IconClose;
    QWidget* PanelHeader;
    QWidget* PanelContent;
    QWidget* PanelFooter;
    QPushButton* btlb_Refresh;
    QPushButton* btlb_Cancel;
    QPushButton* btlb_Close;
    QLabel* lbl_view_only;

    // Adds a screen's own button or control to the footer, left or right
    // of the spacer.
    void AddFooterButton(QPushButton* button, bool right = true);
    void AddFooterWidget(QWidget* widget, bool right = true);
    // Makes a footer button (MakeButton) and adds it.
    QPushButton* AddFooterButton(const QString& name, const QString& caption, const QString& hint = QString(),
                                 bool right = true);
    // A labelled number input on the left of the footer, e.g. the refresh
    // seconds of a monitor.
    QSpinBox* AddFooterSpinBox(const QString& label, const QString& name, int minimum, int maximum, int value);

public slots:
    virtual void IconCloseClick();
    virtual void btlb_CancelClick();
    virtual void btlb_CloseClick();

protected:
    bool FormCloseQuery() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// The question before closing what loses unsaved changes: their count and
// what closes ("RFM - Support Table", "aplikasi").
QString LosingChangesQuestion(int pending, const QString& closing);

} // namespace tvx
