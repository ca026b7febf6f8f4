#include "AmountField.h"

#include "grid/DisplayFormat.h"
#include "shell/TemplateForm.h"

namespace tvx {

AmountField::AmountField(const QString& name, QWidget* parent, const QString& displayFormat)
    : QLineEdit(parent), m_format(displayFormat)
{
    setObjectName(name);
    setReadOnly(true);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setText(FormatDisplayValue(m_value, m_format));
}

void AmountField::setValue(double value)
{
    m_value = value;
    setText(FormatDisplayValue(value, m_format));
    emit valueChanged();
}

int AmountField::flag() const { return TemplateForm::ControlTag(this); }

void AmountField::setFlag(int flag) { TemplateForm::SetControlTag(this, flag); }

void AmountField::setBold(bool bold)
{
    QFont f = font();
    f.setBold(bold);
    setFont(f);
}

bool AmountField::isBold() const { return font().bold(); }

} // namespace tvx
