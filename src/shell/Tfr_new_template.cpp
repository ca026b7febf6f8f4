#include "Tfr_new_template.h"

#include "util/Notices.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace tvx {
namespace {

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
    pal.setResolveMask(~QPalette::ResolveMask(0));
    return pal;
}

QPushButton* footerButton(QWidget* parent, const QString& name, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setToolTip(text);
    b->setAutoDefault(false);
    b->setMinimumWidth(90);
    return b;
}

} // namespace

Tfr_new_template::Tfr_new_template(QWidget* parent) : TemplateForm(parent)
{
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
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

    PanelFooter = panel(this, QStringLiteral("PanelFooter"), Qt::black);
    btlb_Refresh = footerButton(PanelFooter, QStringLiteral("btlb_Refresh"),
                                QStringLiteral("Refresh"));
    btlb_Cancel = footerButton(PanelFooter, QStringLiteral("btlb_Cancel"), QStringLiteral("Batal"));
    btlb_Close = footerButton(PanelFooter, QStringLiteral("btlb_Close"), QStringLiteral("Keluar"));
    for (QPushButton* b : {btlb_Refresh, btlb_Cancel, btlb_Close})
        b->setPalette(standardPalette());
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

void Tfr_new_template::AddFooterWidget(QWidget* widget, bool right)
{
    auto* footer = static_cast<QHBoxLayout*>(PanelFooter->layout());
    widget->setParent(PanelFooter);
    const int stretchAt = footer->indexOf(btlb_Cancel) - 1;
    footer->insertWidget(right ? stretchAt + 1 : stretchAt, widget);
}

void Tfr_new_template::IconCloseClick() { close(); }
void Tfr_new_template::btlb_CancelClick() { close(); }
void Tfr_new_template::btlb_CloseClick() { close(); }

bool Tfr_new_template::FormCloseQuery()
{
    if (Tag() == 1)
        return ShowNotice(NoticeQuestion, QStringLiteral("Yakin keluar dari aplikasi ?"));
    return true;
}

bool Tfr_new_template::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == IconClose && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        IconCloseClick();
        return true;
    }
    return TemplateForm::eventFilter(watched, event);
}

} // namespace tvx
