#pragma once

#include <QString>
#include <QStringView>

#include <compare>
#include <optional>
#include <stdexcept>

namespace tvx {

// An exact decimal number: a whole count of units of 10^-scale. Amounts the
// server sends as DECIMAL text are read without loss, and sums and
// differences stay exact, so that two totals of the same books compare equal
// whatever the order they were added up in (doubles do not: 0.1 + 0.2 is not
// 0.3). Values compare by value: "1.50" equals "1.5".
class Decimal {
public:
    // More than this many digits after the point is no amount.
    static constexpr int kMaxScale = 12;

    Decimal() = default;
    Decimal(qint64 whole)
        : m_units(whole)
    {
    }
    Decimal(int whole)
        : m_units(whole)
    {
    }
    // A double is no exact amount: fromDouble says what is meant.
    Decimal(double) = delete;

    // Plain ("-1234.50", "+7", ".5") or exponent notation ("1.5E+3"); blanks
    // around it are ignored. None for anything else, and for a number whose
    // digits do not fit.
    static std::optional<Decimal> fromText(QStringView text);
    // The number the double stands for: its shortest text that reads back
    // as the same double, rounded to kMaxScale digits after the point.
    static Decimal fromDouble(double value);

    // Plain notation with the digits after the point it carries ("12.50").
    QString toString() const;
    double toDouble() const;

    bool isZero() const { return m_units == 0; }
    int sign() const { return m_units < 0 ? -1 : m_units > 0 ? 1 : 0; }
    int scale() const { return m_scale; }
    Decimal abs() const;
    Decimal operator-() const;

    // Exact; DecimalOverflow when the result does not fit.
    friend Decimal operator+(const Decimal& a, const Decimal& b);
    friend Decimal operator-(const Decimal& a, const Decimal& b);
    Decimal& operator+=(const Decimal& b) { return *this = *this + b; }
    Decimal& operator-=(const Decimal& b) { return *this = *this - b; }

    friend bool operator==(const Decimal& a, const Decimal& b) { return compare(a, b) == 0; }
    friend std::strong_ordering operator<=>(const Decimal& a, const Decimal& b) { return compare(a, b) <=> 0; }

private:
    Decimal(qint64 units, int scale)
        : m_units(units),
          m_scale(scale)
    {
    }
    static int compare(const Decimal& a, const Decimal& b);
    // a and b with the same scale (the larger one).
    static void align(Decimal& a, Decimal& b);
    Decimal rescaled(int scale) const;

    qint64 m_units = 0;
    int m_scale = 0;
};

class DecimalOverflow : public std::overflow_error {
public:
    DecimalOverflow()
        : std::overflow_error("Angka melebihi batas perhitungan")
    {
    }
};

} // namespace tvx
