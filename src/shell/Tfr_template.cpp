/*
 * The older base form. Its constructor sets the caption and hides the "View Only" label. Only when
 * no skin is active does it fill the background sky blue. FormActivate marks required editors
 * yellow. event() runs it on every window activation, before the normal handling, and showEvent
 * runs it after showing for embedded forms.
 */
#include "Tfr_template.h"

#include "Skin.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace tvx {

Tfr_template::Tfr_template(QWidget* parent)
    : TemplateForm(parent),
      lbl_view_only(new QLabel(QStringLiteral("View Only"), this))
{
    setWindowTitle(QStringLiteral("Form Template"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    lbl_view_only->setObjectName(QStringLiteral("lbl_view_only"));
    lbl_view_only->hide();
    if (!Skin::IsActive()) {
        QPalette pal = palette();
        pal.setColor(QPalette::Window, QColor(166, 202, 240)); // sky blue
        setPalette(pal);
        setAutoFillBackground(true);
    }
}

void Tfr_template::FormActivate()
{
    const QList<QWidget*> controls = findChildren<QWidget*>();
    for (QWidget* c : controls) {
        // Only controls tagged 1 are looked at, and of those only the five editor kinds below are
        // marked, so a tagged button or label keeps its look.
        if (ControlTag(c) != 1)
            continue;
        if (qobject_cast<QLineEdit*>(c) || qobject_cast<QPlainTextEdit*>(c) || qobject_cast<QTextEdit*>(c) ||
            qobject_cast<QDoubleSpinBox*>(c) || qobject_cast<QComboBox*>(c))
            MarkYellow(c);
    }
}

bool Tfr_template::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate)
        FormActivate();
    return TemplateForm::event(event);
}

void Tfr_template::showEvent(QShowEvent* event)
{
    TemplateForm::showEvent(event);
    if (!isWindow())
        FormActivate(); // embedded forms are never activated as windows
}

} // namespace tvx
