#pragma once

#include "foundation/util/Decimal.h"

#include <QLineEdit>

namespace tvx {

// A read-only number field of the control panel: holds an exact amount,
// shows it in a display format ("#,#0.00" unless told otherwise), and
// carries the difference flag in its Tag (1 = part of a difference).
class AmountField : public QLineEdit {
    Q_OBJECT
public:
    explicit AmountField(const QString& name, QWidget* parent = nullptr,
                         const QString& displayFormat = QStringLiteral("#,#0.00"));

    const Decimal& value() const { return m_value; }
    // Writes the value and runs the field's change rule.
    void setValue(const Decimal& value);

    int flag() const;
    void setFlag(int flag);
    void setBold(bool bold);
    bool isBold() const;

signals:
    void valueChanged();

private:
    Decimal m_value;
    QString m_format;
};

} // namespace tvx
