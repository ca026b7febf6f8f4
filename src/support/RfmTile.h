#pragma once

#include <QPushButton>

class QLabel;

namespace tvx {

// A large tile of the RFM dashboard: a title and a count; clicking it
// narrows the list to what it counts.
class RfmTile : public QPushButton {
    Q_OBJECT
public:
    RfmTile(const QString& title, const QString& colour, QWidget* parent = nullptr);

    QString title() const;
    QString count() const;
    void setCount(const QString& count);

private:
    QLabel* m_title;
    QLabel* m_count;
};

} // namespace tvx
