/*
 * A clickable dashboard tile: a QPushButton that holds a caption label above a large count label
 * and is coloured through its style sheet. Both labels ignore the mouse, so every click reaches
 * the button. The count is stored and returned as plain text.
 */
#include "RfmTile.h"

#include <QLabel>
#include <QVBoxLayout>

namespace tvx {

RfmTile::RfmTile(const QString& title, const QString& colour, QWidget* parent)
    : QPushButton(parent),
      m_title(new QLabel(title, this)),
      m_count(new QLabel(QStringLiteral("0"), this))
{
    setMinimumSize(190, 96);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    // "tvx--RfmTile" is the style-sheet spelling of the namespaced class name, so these rules
    // apply to tiles and not to other buttons.
    setStyleSheet(QStringLiteral("tvx--RfmTile { background: %1; border: none; border-radius: 4px; }"
                                 "tvx--RfmTile:hover { border: 2px solid #ffffff; }"
                                 "QLabel { color: white; background: transparent; }")
                      .arg(colour));
    QFont big = m_count->font();
    // The count's point size is doubled and then raised by six, e.g. 9 pt becomes 24 pt.
    big.setPointSize(big.pointSize() * 2 + 6);
    big.setBold(true);
    m_count->setFont(big);
    m_count->setAlignment(Qt::AlignRight | Qt::AlignBottom);
    QFont caption = m_title->font();
    caption.setBold(true);
    m_title->setFont(caption);
    m_title->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_count->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 8, 12, 8);
    layout->addWidget(m_title);
    layout->addStretch(1);
    layout->addWidget(m_count);
}

QString RfmTile::title() const { return m_title->text(); }
QString RfmTile::count() const { return m_count->text(); }
void RfmTile::setCount(const QString& count) { m_count->setText(count); }

} // namespace tvx
