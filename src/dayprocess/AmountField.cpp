#include "AmountField.h"

#include "grid/DisplayFormat.h"
#include "shell/TemplateForm.h"

namespace tvx {

AmountField::AmountField(const QString& name, QWidget* parent, const QString& displayFormat)
    : QLineEdit(parent),
      m_format(displayFormat)
{
    setObjectName(name);
    setReadOnly(true);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setText(FormatDisplayValue(m_value.toString(), m_format));
}

void AmountField::setValue(const Decimal& value)
{
    m_value = value;
    setText(FormatDisplayValue(value.toString(), m_format));
    emit valueChanged();
}

int AmountField::flag() const { return TemplateForm::ControlTag(this); }

// The flag is the field's Tag, which the form also reads as "required":
// each activation paints fields with Tag 1 yellow. A field no longer part
// of a difference loses that mark, so no highlight outlives its difference.
void AmountField::setFlag(int flag)
{
    TemplateForm::SetControlTag(this, flag);
    if (flag == 0 && IsMarkedYellow(this))
        setPalette(QPalette());
}

void AmountField::setBold(bool bold)
{
    QFont f = font();
    f.setBold(bold);
    setFont(f);
}

bool AmountField::isBold() const { return font().bold(); }

} // namespace tvx
