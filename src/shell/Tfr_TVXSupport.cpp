/*
 * Builds the main window: a banner, a tree menu of groups and their leaves, and a right pane where
 * a background picture gives way to a tab widget while any tab is open. A click on a leaf, or
 * Enter on it, goes to OpenMenu, which either runs the leaf's action or has openScreen embed a
 * screen in a tab page named after the leaf's tabName. removePage drops a tab and brings the
 * picture back when the last one goes. FormShow starts TimerOtorisasi, which counts assignments
 * and then runs the inbox step; Check Update starts TimerUpdater, which runs the updater step
 * every second. Both steps are statics shared by every instance and set through SetInboxStep and
 * SetUpdaterStep.
 */
#include "Tfr_TVXSupport.h"

#include "BackgroundPicture.h"
#include "OpenConnectionSettings.h"
#include "ScreenRegistry.h"
#include "TimerPause.h"
#include "foundation/config/Session.h"
#include "foundation/db/SqlExec.h"
#include "foundation/db/SqlLookups.h"
#include "foundation/db/Tdm_bpr1.h"
#include "foundation/util/Notices.h"
#include "foundation/util/PcFacts.h"
#include "foundation/util/SqlQuote.h"
#include "foundation/util/Text.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tvx {
namespace {

// Holds a group node's state, 1 closed or 2 open. Leaves never get it, so toInt gives 0 and the
// click toggle leaves them alone.
constexpr int kStateImageRole = Qt::UserRole + 1;

// A function-local static, so a step can be registered before any window exists and outlives each
// one. An empty std::function means no step is registered.
Tfr_TVXSupport::Step& inboxStep()
{
    static Tfr_TVXSupport::Step step;
    return step;
}

Tfr_TVXSupport::Step& updaterStep()
{
    static Tfr_TVXSupport::Step step;
    return step;
}

// True only when the data module exists and its MyCon2 is open. Timer ticks return early
// otherwise, so no query runs without it.
bool coreOpen()
{
    const Tdm_bpr1* dm = dm_bpr1();
    return dm && dm->MyCon2.isOpen();
}

} // namespace

Tfr_TVXSupport::Tfr_TVXSupport(QWidget* parent)
    : Tfr_template(parent)
{
    setObjectName(QStringLiteral("fr_TVXSupport"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);

    PanelBanner = new QWidget(this);
    PanelBanner->setObjectName(QStringLiteral("PanelBanner"));
    PanelBanner->setAutoFillBackground(true);
    QPalette banner = PanelBanner->palette();
    banner.setColor(QPalette::Window, QColor(0x1b, 0x4f, 0x72));
    banner.setColor(QPalette::WindowText, Qt::white);
    PanelBanner->setPalette(banner);
    sLabelCaption = new QLabel(QStringLiteral("TVX Support"), PanelBanner);
    sLabelCaption->setObjectName(QStringLiteral("sLabelCaption"));
    QFont title = sLabelCaption->font();
    title.setPointSize(18);
    title.setBold(true);
    sLabelCaption->setFont(title);
    sLabelFX2 = new QLabel(QStringLiteral("TVX Support - Sistem Layanan Support untuk melakukan "
                                          "perubahan data \r\nsecara terdokumentasi dan melalui "
                                          "Otorisasi pejabat berwenang"),
                           PanelBanner);
    sLabelFX2->setObjectName(QStringLiteral("sLabelFX2"));
    auto* bannerLayout = new QHBoxLayout(PanelBanner);
    bannerLayout->setContentsMargins(16, 8, 16, 8);
    bannerLayout->setSpacing(24);
    bannerLayout->addWidget(sLabelCaption);
    bannerLayout->addWidget(sLabelFX2, 1);

    sTreeViewMenu = new QTreeWidget(this);
    sTreeViewMenu->setObjectName(QStringLiteral("sTreeViewMenu"));
    sTreeViewMenu->setHeaderHidden(true);
    sTreeViewMenu->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sTreeViewMenu->setIndentation(18);
    sTreeViewMenu->setUniformRowHeights(true);
    QFont menuFont = sTreeViewMenu->font();
    menuFont.setPointSize(menuFont.pointSize() + 1);
    sTreeViewMenu->setFont(menuFont);
    // Needs sTreeViewMenu created just above, since buildMenu fills it.
    buildMenu();

    bt_setting = new QPushButton(QStringLiteral("Setting"), this);
    bt_setting->setObjectName(QStringLiteral("bt_setting"));
    bt_cek_update = new QPushButton(QStringLiteral("Check Update"), this);
    bt_cek_update->setObjectName(QStringLiteral("bt_cek_update"));
    bt_cek_update->setToolTip(QStringLiteral("Check Update"));
    bt_close = new QPushButton(QStringLiteral("Close"), this);
    bt_close->setObjectName(QStringLiteral("bt_close"));
    // With auto-default off, none of these buttons becomes the default that Enter would press
    // while the tree has focus.
    for (QPushButton* b : {bt_setting, bt_cek_update, bt_close})
        b->setAutoDefault(false);

    auto* left = new QWidget(this);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(6, 6, 0, 6);
    leftLayout->addWidget(sTreeViewMenu, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(bt_setting);
    buttons->addWidget(bt_cek_update);
    buttons->addWidget(bt_close);
    leftLayout->addLayout(buttons);

    sPageControl1 = new QTabWidget(this);
    sPageControl1->setObjectName(QStringLiteral("sPageControl1"));
    sPageControl1->setTabsClosable(true);
    sPageControl1->setMovable(true);
    sPageControl1->setDocumentMode(true);
    sPageControl1->tabBar()->setUsesScrollButtons(true);
    // Starts hidden with the picture filling the pane; showPageArea and removePage swap the two.
    sPageControl1->hide();
    sImage1 = new BackgroundPicture(this);
    sImage1->setObjectName(QStringLiteral("sImage1"));

    auto* right = new QWidget(this);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 6, 6, 6);
    rightLayout->addWidget(sImage1, 1);
    rightLayout->addWidget(sPageControl1, 1);

    auto* split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(left);
    split->addWidget(right);
    split->setStretchFactor(1, 1);
    // Starts at 280 and 1000 pixels. The stretch factor on the right pane makes window resizes go
    // to the tabs, not the menu.
    split->setSizes({280, 1000});

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(PanelBanner);
    layout->addWidget(split, 1);

    TimerOtorisasi = new QTimer(this);
    TimerOtorisasi->setObjectName(QStringLiteral("TimerOtorisasi"));
    TimerUpdater = new QTimer(this);
    TimerUpdater->setObjectName(QStringLiteral("TimerUpdater"));

    connect(sTreeViewMenu, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { sTreeViewMenuClick(item); });
    // Enter on a leaf opens it too, for the keyboard.
    connect(sTreeViewMenu, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) {
        // Only leaves open anything; Enter on a group node does nothing here.
        if (item && item->childCount() == 0)
            OpenMenu(item->text(0));
    });
    connect(sPageControl1, &QTabWidget::tabCloseRequested, this, &Tfr_TVXSupport::sPageControl1CloseBtnClick);
    connect(bt_close, &QPushButton::clicked, this, &Tfr_TVXSupport::bt_closeClick);
    connect(bt_setting, &QPushButton::clicked, this, &Tfr_TVXSupport::bt_settingClick);
    connect(bt_cek_update, &QPushButton::clicked, this, &Tfr_TVXSupport::bt_cek_updateClick);
    connect(TimerOtorisasi, &QTimer::timeout, this, &Tfr_TVXSupport::TimerOtorisasiTimer);
    connect(TimerUpdater, &QTimer::timeout, this, &Tfr_TVXSupport::TimerUpdaterTimer);

    // Runs after the timers exist, because FormCreate sets TimerOtorisasi's interval.
    FormCreate();
}

void Tfr_TVXSupport::FormCreate()
{
    // Only the interval is set here; the timer starts in FormShow.
    TimerOtorisasi->setInterval(kOtorisasiIntervalMs);
    // Maximised; the screen's work area also where no window manager does it.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        setGeometry(screen->availableGeometry());
    else
        resize(1200, 780);
    // Both the geometry and the maximised state are applied, so the window fills the work area
    // either way.
    setWindowState(windowState() | Qt::WindowMaximized);
}

void Tfr_TVXSupport::SetInboxStep(Step step) { inboxStep() = std::move(step); }
void Tfr_TVXSupport::SetUpdaterStep(Step step) { updaterStep() = std::move(step); }

void Tfr_TVXSupport::buildMenu()
{
    const QIcon closedIcon = style()->standardIcon(QStyle::SP_DirClosedIcon);
    const QIcon leafIcon = style()->standardIcon(QStyle::SP_FileDialogDetailedView);
    // Leaves are matched to a group by leaf.group, in MenuLeaves order. A leaf whose group is not
    // in MenuGroups never appears in the tree.
    for (const QString& group : MenuGroups()) {
        auto* node = new QTreeWidgetItem(sTreeViewMenu, {group});
        node->setIcon(0, closedIcon);
        // Starts closed (1), matching the closed icon; FormShow later expands everything.
        node->setData(0, kStateImageRole, 1);
        QFont bold = node->font(0);
        bold.setBold(true);
        node->setFont(0, bold);
        for (const MenuLeaf& leaf : MenuLeaves()) {
            if (leaf.group == group)
                new QTreeWidgetItem(node, {leaf.caption});
        }
        for (int i = 0; i < node->childCount(); ++i)
            node->child(i)->setIcon(0, leafIcon);
    }
}

QTreeWidgetItem* Tfr_TVXSupport::menuItem(const QString& caption) const
{
    // MatchRecursive searches leaves as well as groups; when a caption repeats, only the first
    // match found is returned.
    const QList<QTreeWidgetItem*> found = sTreeViewMenu->findItems(caption, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

TemplateForm* Tfr_TVXSupport::screenInTab(const QString& tabName) const
{
    // Finds the page by the object name openScreen gave it (leaf.tabName), searching all
    // descendants.
    const QWidget* page = sPageControl1->findChild<QWidget*>(tabName);
    return page ? page->findChild<TemplateForm*>() : nullptr;
}

void Tfr_TVXSupport::FormShow()
{
    // Used when the FILTER_OTORISASI parameter cannot be read. The result is kept in Var() for the
    // inbox step.
    const QString filter =
        QStringLiteral("\"SIC\", \"CUTI\", \"LEMBUR\", \"LAMBAT\", \"IJIN ABSEN\", \"EMRF\", \"EPRF\"");
    try {
        Var().FilterOtorisasi = GetParam(QStringLiteral("FILTER_OTORISASI"), filter);
    } catch (const std::exception&) {
        Var().FilterOtorisasi = filter; // the server is away: the default list
    }
    TimerOtorisasi->start();
    // After expandAll every group is marked open (2) with the open icon, so the stored state
    // matches what is shown.
    sTreeViewMenu->expandAll();
    for (int i = 0; i < sTreeViewMenu->topLevelItemCount(); ++i) {
        QTreeWidgetItem* node = sTreeViewMenu->topLevelItem(i);
        node->setIcon(0, style()->standardIcon(QStyle::SP_DirOpenIcon));
        node->setData(0, kStateImageRole, 2);
    }
}

void Tfr_TVXSupport::sTreeViewMenuClick(QTreeWidgetItem* node)
{
    if (!node)
        return;
    // Example: clicking a closed group (state 1) stores 2 and the open icon. The expansion is then
    // toggled separately below.
    const int state = node->data(0, kStateImageRole).toInt();
    if (state == 1 || state == 2) {
        node->setData(0, kStateImageRole, state == 1 ? 2 : 1);
        node->setIcon(0, style()->standardIcon(state == 1 ? QStyle::SP_DirOpenIcon : QStyle::SP_DirClosedIcon));
    }
    // A node with children only toggles its expansion; only childless nodes reach OpenMenu.
    if (node->childCount() > 0) {
        node->setExpanded(!node->isExpanded());
        return;
    }
    OpenMenu(node->text(0));
}

void Tfr_TVXSupport::OpenMenu(const QString& caption)
{
    // Three outcomes. A leaf with an empty tabName and a registered action runs that action. A
    // leaf with a tab name and a screen factory opens a tab. Anything else, including an unknown
    // caption or a tab-less leaf with no action, shows the information notice.
    const MenuLeaf* leaf = FindMenuLeaf(caption);
    if (leaf && leaf->tabName.isEmpty()) {
        if (const MenuAction action = MenuActionFor(caption)) {
            action(*this);
            return;
        }
    } else if (leaf && ScreenFactoryFor(caption)) {
        // openScreen removes its new tab before rethrowing, so the warning appears with no empty
        // tab left behind.
        try {
            openScreen(*leaf);
        } catch (const std::exception& e) {
            // A screen that cannot start (its server is away) says why.
            ShowNotice(NoticeWarning, QString::fromUtf8(e.what()));
        }
        return;
    }
    ShowNotice(NoticeInformation, QStringLiteral("Menu ") + caption + QStringLiteral(" diklik..."));
}

void Tfr_TVXSupport::showPageArea()
{
    // The swap happens only once; later calls find the tab widget already shown.
    if (sPageControl1->isHidden()) {
        sImage1->hide();
        sPageControl1->show();
    }
}

void Tfr_TVXSupport::openScreen(const MenuLeaf& leaf)
{
    showPageArea();
    // The page is looked up before anything else, so even a newEachTime leaf only brings its open
    // tab to the front.
    if (QWidget* page = sPageControl1->findChild<QWidget*>(leaf.tabName)) {
        sPageControl1->setCurrentWidget(page);
        return;
    }
    // Created without a parent; addTab takes it into the tab widget.
    auto* page = new QWidget;
    page->setObjectName(leaf.tabName);
    sPageControl1->addTab(page, leaf.tabCaption);
    sPageControl1->setCurrentWidget(page);

    TemplateForm* form = nullptr;
    // When the leaf is not newEachTime, a form named leaf.formName anywhere under the tab widget
    // is reused and embedded in the new page instead of building another.
    if (!leaf.newEachTime)
        form = sPageControl1->findChild<TemplateForm*>(leaf.formName);
    try {
        if (!form)
            form = CreateScreen(leaf, page);
    } catch (...) {
        // The new tab goes away before the exception reaches OpenMenu's warning.
        removePage(page);
        throw;
    }
    if (!leaf.formCaption.isEmpty())
        form->setWindowTitle(leaf.formCaption); // also when an open screen is reused
    // Tfr_new_template's constructor sets Tag 1. With Tag 0, closing a screen built on it asks
    // only about unsaved changes.
    form->setTag(0);
    form->EmbedIn(page);
    form->show();
    // A screen that closes itself (Esc, "Keluar") takes its tab along.
    connect(form, &QDialog::finished, this, [this, page] { removePage(page); });
}

void Tfr_TVXSupport::removePage(QWidget* page)
{
    // indexOf returns -1 for a page already removed. A second call for the same page then skips
    // removeTab and deleteLater but still runs the picture check.
    const int index = sPageControl1->indexOf(page);
    if (index >= 0) {
        sPageControl1->removeTab(index);
        // deleteLater rather than delete, because removePage can run from the form's finished
        // signal while the form still lives inside this page.
        page->deleteLater();
    }
    if (sPageControl1->count() == 0) {
        sPageControl1->hide();
        sImage1->show();
    }
}

void Tfr_TVXSupport::sPageControl1CloseBtnClick(int index)
{
    QWidget* page = sPageControl1->widget(index);
    if (!page)
        return;
    // close() runs the screen's own close query. A refusal keeps the tab; when the screen does
    // close, removePage copes with being reached again for the same page.
    if (TemplateForm* form = page->findChild<TemplateForm*>(); form && !form->close())
        return; // the screen refused to close
    removePage(page);
}

bool Tfr_TVXSupport::FormCloseQuery()
{
    // Sums pending changes over every open screen. Example: screens with 2 and 3 pending make the
    // question start "Ada 5 perubahan".
    int pending = 0;
    for (const TemplateForm* form : sPageControl1->findChildren<TemplateForm*>())
        pending += form->PendingChanges();
    const QString question = QStringLiteral("Keluar dari aplikasi ?");
    if (pending > 0)
        return ShowNotice(NoticeQuestion, QStringLiteral("Ada ") + QString::number(pending) +
                                              QStringLiteral(" perubahan yang belum disimpan dan "
                                                             "akan hilang.\r\n") +
                                              question);
    // The answer to the question decides whether the window closes.
    return ShowNotice(NoticeQuestion, question);
}

void Tfr_TVXSupport::bt_closeClick() { close(); }

void Tfr_TVXSupport::bt_settingClick() { OpenConnectionSettings(this, true); }

void Tfr_TVXSupport::bt_cek_updateClick()
{
    // Read by the updater step; the timer then ticks every 1000 ms.
    UpdateRequested = true;
    TimerUpdater->setInterval(1000);
    TimerUpdater->start();
}

void Tfr_TVXSupport::TimerUpdaterTimer()
{
    // With no updater step registered, the first tick stops the timer, so Check Update has no
    // further effect.
    if (updaterStep())
        updaterStep()(*this);
    else
        TimerUpdater->stop();
}

// OtorisasiTick is set to 0 at login and nothing advances it, so the
// assignment count runs at every tick (as the bank's installations do).
void Tfr_TVXSupport::TimerOtorisasiTimer()
{
    VaskosoftVAR& var = Var();
    try {
        // When the count is due and the server is offline or the core connection is closed, the
        // whole tick ends, so the inbox is skipped too.
        if (var.OtorisasiTick % 300 == 0) {
            if (!IsOnline() || !coreOpen())
                return;
            try {
                assignmentWarning();
            } catch (const std::exception&) {
                // The ticket server is away: no count this tick, but the
                // requests addressed to the user are still looked for.
            }
        }
        // The inbox runs only for a user with a non-blank ApproverProfile, while online and with
        // the core connection open.
        if (IsBlank(var.ApproverProfile) || !IsOnline() || !coreOpen())
            return;
        // The pause covers the inbox step and ends when the scope is left, also when an exception
        // is thrown.
        TimerPause pause(TimerOtorisasi);
        RunAuthorisationInbox();
    } catch (const std::exception&) {
        // A server error ends the tick; the timer is on again.
    }
}

void Tfr_TVXSupport::assignmentWarning()
{
    TimerPause pause(TimerOtorisasi);
    // Returns the count as text. The user id goes through QuotedStr before it is appended to the
    // SQL.
    const QString n =
        GetValueSurrounding(QStringLiteral("SELECT COUNT(*) AS jml FROM ticket_support.rfm_new_detail WHERE "
                                           "approve_by > 0  AND request_type=2  AND request_status=\"ASSIGNED\"  "
                                           "AND assign_to=") +
                            QuotedStr(Var().UserId));
    // The reminder comes at every count; it takes the place of the last one
    // rather than stacking up.
    if (n.trimmed().toLongLong() > 0)
        ReplaceNotice(QStringLiteral("assignment"), NoticeWarning,
                      QStringLiteral("Anda memiliki Assignment sebanyak ") + n + QStringLiteral(" RFM..."));
}

void Tfr_TVXSupport::RunAuthorisationInbox()
{
    // Virtual so a subclass can replace it; the base runs the shared inbox step only when one is
    // registered.
    if (inboxStep())
        inboxStep()(*this);
}

} // namespace tvx
