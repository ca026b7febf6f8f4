/*
 * Gives screens their common frame: a dark window with a hidden top bar and header, a content
 * panel in the application palette, and a shaded footer with Refresh, Batal and Keluar. Subclasses
 * put their widgets in PanelContent and add footer items through AddFooterButton or
 * AddFooterSpinBox, which place them either side of the stretch between Refresh and Batal. Batal,
 * Keluar and the "x" label each call close(), which leads to FormCloseQuery. Tag, set to 1 here,
 * decides whether a question is asked when nothing is pending.
 */
#include "Tfr_new_template.h"

#include "ScreenKit.h"

#include "foundation/util/Notices.h"
#include "widgets/NoticeWindowManager.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace tvx {
namespace {

// Fills the panel with the given colour and white text.
QWidget* panel(QWidget* parent, const QString& name, const QColor& colour)
{
    auto* p = new QWidget(parent);
    p->setObjectName(name);
    p->setAutoFillBackground(true);
    QPalette pal = p->palette();
    pal.setColor(QPalette::Window, colour);
    pal.setColor(QPalette::WindowText, Qt::white);
    p->setPalette(pal);
    return p;
}

// The look's own colours, fixed on the widget so that it does not take the
// dark colours of the form around it.
QPalette standardPalette()
{
    QPalette pal = QApplication::palette();
    // A resolve mask with every bit set marks each role as explicitly set, so none is taken from
    // the parent.
    pal.setResolveMask(~QPalette::ResolveMask(0));
    return pal;
}

} // namespace

Tfr_new_template::Tfr_new_template(QWidget* parent)
    : TemplateForm(parent)
{
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);
    // Tag 1 makes closing ask for confirmation even with nothing pending; the main window sets 0
    // for screens it embeds in tabs.
    setTag(1);
    const QColor darkGrey(51, 51, 51);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, darkGrey);
    setPalette(pal);

    PanelTopSystem = panel(this, QStringLiteral("PanelTopSystem"), darkGrey);
    IconClose = new QLabel(QStringLiteral("x"), PanelTopSystem);
    IconClose->setObjectName(QStringLiteral("IconClose"));
    IconClose->setCursor(Qt::PointingHandCursor);
    // A QLabel has no click signal; eventFilter turns a left-button release on it into
    // IconCloseClick.
    IconClose->installEventFilter(this);
    auto* top = new QHBoxLayout(PanelTopSystem);
    top->setContentsMargins(8, 2, 8, 2);
    top->addStretch(1);
    top->addWidget(IconClose);
    PanelTopSystem->hide();

    PanelHeader = panel(this, QStringLiteral("PanelHeader"), darkGrey);
    PanelHeader->hide();

    // The content keeps the look's window colour so screens stay readable.
    PanelContent = new QWidget(this);
    PanelContent->setObjectName(QStringLiteral("PanelContent"));
    PanelContent->setAutoFillBackground(true);
    PanelContent->setPalette(standardPalette());

    // The footer is the bank's navy (the banner's colour) shaded towards
    // black, with a light top edge: the skin of the bank's installations
    // draws it so; a flat black panel looked like a rendering fault.
    PanelFooter = panel(this, QStringLiteral("PanelFooter"), Qt::black);
    // In the panel's own coordinates, so a repaint of a part of it (a
    // button) shades exactly as the whole; past 44 pixels the last colour.
    QLinearGradient shade(0, 0, 0, 44);
    shade.setColorAt(0, QColor(0x2c, 0x5f, 0x86));
    shade.setColorAt(0.06, QColor(0x1b, 0x4f, 0x72));
    shade.setColorAt(1, QColor(0x0f, 0x2c, 0x41));
    QPalette footerColours = PanelFooter->palette();
    footerColours.setBrush(QPalette::Window, shade);
    PanelFooter->setPalette(footerColours);
    PanelFooter->setProperty(NoticeWindowManager::kKeepClear, true); // its buttons stay clickable
    btlb_Refresh =
        MakeButton(QStringLiteral("btlb_Refresh"), QStringLiteral("Refresh"), QStringLiteral("Refresh"), PanelFooter);
    btlb_Cancel =
        MakeButton(QStringLiteral("btlb_Cancel"), QStringLiteral("Batal"), QStringLiteral("Batal"), PanelFooter);
    btlb_Close =
        MakeButton(QStringLiteral("btlb_Close"), QStringLiteral("Keluar"), QStringLiteral("Keluar"), PanelFooter);
    for (QPushButton* b : {btlb_Refresh, btlb_Cancel, btlb_Close}) {
        b->setMinimumWidth(90);
        // The buttons keep the standard colours instead of the footer's dark gradient.
        b->setPalette(standardPalette());
    }
    auto* footer = new QHBoxLayout(PanelFooter);
    footer->setContentsMargins(8, 6, 8, 6);
    footer->addWidget(btlb_Refresh);
    footer->addStretch(1);
    footer->addWidget(btlb_Cancel);
    footer->addWidget(btlb_Close);

    lbl_view_only = new QLabel(QStringLiteral("View Only"), this);
    lbl_view_only->setObjectName(QStringLiteral("lbl_view_only"));
    lbl_view_only->hide();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(PanelTopSystem);
    layout->addWidget(PanelHeader);
    layout->addWidget(PanelContent, 1);
    layout->addWidget(PanelFooter);

    for (QWidget* surface : {PanelTopSystem, PanelHeader, PanelContent, PanelFooter})
        AddDragSurface(surface);
    connect(btlb_Cancel, &QPushButton::clicked, this, &Tfr_new_template::btlb_CancelClick);
    connect(btlb_Close, &QPushButton::clicked, this, &Tfr_new_template::btlb_CloseClick);
}

void Tfr_new_template::AddFooterButton(QPushButton* button, bool right)
{
    button->setAutoDefault(false);
    button->setMinimumWidth(90);
    button->setPalette(standardPalette());
    AddFooterWidget(button, right);
}

QPushButton* Tfr_new_template::AddFooterButton(const QString& name, const QString& caption, const QString& hint,
                                               bool right)
{
    // Made without a parent; AddFooterWidget gives it to the footer.
    QPushButton* button = MakeButton(name, caption, hint);
    AddFooterButton(button, right);
    return button;
}

QSpinBox* Tfr_new_template::AddFooterSpinBox(const QString& label, const QString& name, int minimum, int maximum,
                                             int value)
{
    auto* caption = new QLabel(label);
    // Takes the footer's palette, so the text is white on the gradient.
    caption->setPalette(PanelFooter->palette());
    auto* spin = new QSpinBox;
    spin->setObjectName(name);
    spin->setRange(minimum, maximum);
    spin->setValue(value);
    AddFooterWidget(caption, false);
    AddFooterWidget(spin, false);
    return spin;
}

void Tfr_new_template::AddFooterWidget(QWidget* widget, bool right)
{
    auto* footer = static_cast<QHBoxLayout*>(PanelFooter->layout());
    widget->setParent(PanelFooter);
    // Relies on the footer layout built in the constructor, with btlb_Cancel still in it. Example:
    // with Refresh, stretch, Batal and Keluar, stretchAt is 1. A left item goes in at 1, between
    // Refresh and the stretch. A right item goes in at 2, right after the stretch, so each later
    // right item lands to the left of earlier ones.
    const int stretchAt = footer->indexOf(btlb_Cancel) - 1;
    footer->insertWidget(right ? stretchAt + 1 : stretchAt, widget);
}

void Tfr_new_template::IconCloseClick() { close(); }
void Tfr_new_template::btlb_CancelClick() { close(); }
void Tfr_new_template::btlb_CloseClick() { close(); }

// A screen in a tab names itself: closing it closes only its tab. Unsaved
// changes are counted in the question whatever the Tag.
bool Tfr_new_template::FormCloseQuery()
{
    // Unsaved changes are asked about first, whatever the Tag.
    const int pending = PendingChanges();
    if (pending > 0)
        return ShowNotice(NoticeQuestion, LosingChangesQuestion(pending, windowTitle()));
    // Any Tag other than 1 closes without a question when nothing is pending.
    if (Tag() != 1)
        return true;
    // A top-level screen asks about leaving the application; an embedded one names its own title.
    if (isWindow())
        return ShowNotice(NoticeQuestion, QStringLiteral("Yakin keluar dari aplikasi ?"));
    return ShowNotice(NoticeQuestion, QStringLiteral("Yakin menutup ") + windowTitle() + QStringLiteral(" ?"));
}

QString LosingChangesQuestion(int pending, const QString& closing)
{
    // Example: pending 3 and closing "Laporan" gives "Ada 3 perubahan ... Yakin menutup Laporan
    // ?".
    return QStringLiteral("Ada ") + QString::number(pending) +
           QStringLiteral(" perubahan yang belum disimpan dan akan hilang.\r\nYakin menutup ") + closing +
           QStringLiteral(" ?");
}

bool Tfr_new_template::eventFilter(QObject* watched, QEvent* event)
{
    // Only a left-button release on the label counts; returning true keeps the event from going
    // further, and other events go to the base filter.
    if (watched == IconClose && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        IconCloseClick();
        return true;
    }
    return TemplateForm::eventFilter(watched, event);
}

} // namespace tvx
