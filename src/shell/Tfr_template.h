#pragma once

#include "TemplateForm.h"

class QLabel;

namespace tvx {

// The older base form (login, main window, EOD screen): dialog border,
// caption "Form Template", sky-blue background in the plain look, centred,
// a hidden "View Only" label. On activation every required edit, memo,
// currency edit and combo box turns yellow.
class Tfr_template : public TemplateForm {
    Q_OBJECT
public:
    explicit Tfr_template(QWidget* parent = nullptr);

    QLabel* lbl_view_only;

public slots:
    virtual void FormActivate();

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
};

} // namespace tvx
