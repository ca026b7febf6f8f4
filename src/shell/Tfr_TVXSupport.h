#pragma once

#include "Tfr_template.h"

#include <functional>

class QLabel;
class QPushButton;
class QTabWidget;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

namespace tvx {

class BackgroundPicture;
struct MenuLeaf;

// The main window: the tree menu on the left opens each screen once as a
// closable tab (a screen already open is brought to the front); a picture
// shows while no tab is open. TimerOtorisasi (30 s) tells the user about
// RFM tickets assigned to them and then runs the authorisation inbox step;
// TimerUpdater runs the updater step.
class Tfr_TVXSupport : public Tfr_template {
    Q_OBJECT
public:
    static constexpr int kOtorisasiIntervalMs = 30000;

    explicit Tfr_TVXSupport(QWidget* parent = nullptr);

    QWidget* PanelBanner;
    QLabel* sLabelCaption;
    QLabel* sLabelFX2;
    QTreeWidget* sTreeViewMenu;
    QTabWidget* sPageControl1;
    BackgroundPicture* sImage1;
    QPushButton* bt_close;
    QPushButton* bt_setting;
    QPushButton* bt_cek_update;
    QTimer* TimerOtorisasi;
    QTimer* TimerUpdater;

    // The manual update check was asked for (read by the updater).
    static inline bool UpdateRequested = false;

    // The inbox's request handling (the core and BPR passes) and the
    // updater's tick, provided by their own areas.
    using Step = std::function<void(Tfr_TVXSupport&)>;
    static void SetInboxStep(Step step);
    static void SetUpdaterStep(Step step);

    // The tree item of a menu caption (nullptr when absent).
    QTreeWidgetItem* menuItem(const QString& caption) const;
    // The screen in the tab of that name (nullptr when none).
    TemplateForm* screenInTab(const QString& tabName) const;

public slots:
    void FormShow() override;
    // Chooses the tree node (as a click on it does).
    void sTreeViewMenuClick(QTreeWidgetItem* node);
    // Opens the leaf of that caption as the tree would.
    void OpenMenu(const QString& caption);
    void sPageControl1CloseBtnClick(int index);
    void bt_closeClick();
    void bt_settingClick();
    void bt_cek_updateClick();
    void TimerOtorisasiTimer();
    void TimerUpdaterTimer();

protected:
    // The request passes of the inbox tick (after the assignment count);
    // runs the registered inbox step.
    virtual void RunAuthorisationInbox();
    bool FormCloseQuery() override;
    bool WaitsForEveryJob() const override { return true; }

private:
    void FormCreate();
    void buildMenu();
    void openScreen(const MenuLeaf& leaf);
    void showPageArea();
    void removePage(QWidget* page);
    void assignmentWarning();
};

} // namespace tvx
