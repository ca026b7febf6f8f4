/*
 * Paints the idle background entirely in paintEvent: a diagonal gradient, faint rings around a
 * point near the lower right, then a bold title over a wrapped subtitle. Every position and size
 * comes from the current width and height, so a resize only needs a repaint.
 */
#include "BackgroundPicture.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace tvx {

BackgroundPicture::BackgroundPicture(QWidget* parent)
    : QWidget(parent)
{
    setMinimumSize(200, 150);
}

void BackgroundPicture::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(rect().topLeft(), rect().bottomRight());
    sky.setColorAt(0, QColor(0x1b, 0x4f, 0x72));
    sky.setColorAt(1, QColor(0x0e, 0x2a, 0x3f));
    p.fillRect(rect(), sky);

    // Soft rings in the corner, a quiet mark of the program.
    p.setPen(QPen(QColor(255, 255, 255, 28), 2));
    const QPointF corner(width() * 0.82, height() * 0.78);
    // Radii start at 60 and grow by 70 while below the larger side: an 800×600 widget gets 60,
    // 130, …, 760, eleven rings.
    for (int r = 60; r < std::max(width(), height()); r += 70)
        p.drawEllipse(corner, r, r);

    const int side = std::min(width(), height());
    QFont title = font();
    title.setBold(true);
    // The title scales with the smaller side but never drops below 28 pixels; a 600-pixel side
    // gives 66.
    title.setPixelSize(std::max(28, side / 9));
    p.setFont(title);
    p.setPen(Qt::white);
    // The title box ends at the vertical middle, so the title sits just above it, and the subtitle
    // box starts 8 pixels below it.
    const QRect titleBox(0, height() / 2 - title.pixelSize() * 3 / 2, width(), title.pixelSize() * 3 / 2);
    p.drawText(titleBox, Qt::AlignHCenter | Qt::AlignBottom, QStringLiteral("TVX Support"));

    QFont sub = font();
    sub.setPixelSize(std::max(12, side / 34));
    p.setFont(sub);
    p.setPen(QColor(220, 232, 242));
    const QRect subBox(width() / 8, height() / 2 + 8, width() * 3 / 4, sub.pixelSize() * 5);
    p.drawText(subBox, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
               QStringLiteral("Sistem Layanan Support untuk melakukan perubahan data secara "
                              "terdokumentasi dan melalui Otorisasi pejabat berwenang"));
}

} // namespace tvx
