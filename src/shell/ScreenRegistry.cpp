/*
 * Holds the main window's tree menu and the registrations keyed by leaf caption. The menu is a
 * list built from the program's own rows on first use; screen factories and menu actions sit in
 * two hashes. Every registration checks its caption against that list, and a screen that brings
 * its own row is inserted into the list before its factory is stored. The main window reads the
 * registrations through the lookup functions and CreateScreen; a null factory or action
 * unregisters. All state lives in function-local statics that are made on first call.
 */
#include "ScreenRegistry.h"

#include "TemplateForm.h"

#include <QHash>
#include <QSet>

#include <stdexcept>

namespace tvx {
namespace {

// A later registration under the same caption replaces the earlier one.
struct Registry {
    QHash<QString, ScreenFactory> screens;
    QHash<QString, MenuAction> actions;
    // A null-factory unregistration uses this set to remove rows that a screen inserted, and it
    // leaves the program's own rows in place.
    QSet<QString> ownRows; // leaves that screens brought with them
};

Registry& registry()
{
    static Registry r;
    return r;
}

QList<MenuLeaf> buildMenu()
{
    const QString core = QStringLiteral("Core Banking");
    const QString rfm = QStringLiteral("Support RFM");
    const QString mon = QStringLiteral("Monitoring");
    // The tab caption also serves as the form caption unless a row overrides it, and newEachTime
    // starts false.
    auto leaf = [](const QString& group, const char* caption, const char* tab, const char* tabCaption,
                   const char* form) {
        return MenuLeaf{group,
                        QString::fromUtf8(caption),
                        QString::fromUtf8(tab),
                        QString::fromUtf8(tabCaption),
                        QString::fromUtf8(form),
                        QString::fromUtf8(tabCaption),
                        false};
    };
    QList<MenuLeaf> m;
    m << leaf(core, "Info Rekening Kredit", "ts_InfoRekKredit", "Info Rekening Kredit", "fr_InfoRekKredit");
    m << leaf(core, "Browse Transaksi Jurnal", "ts_BrowseJurnalTransaksi", "Browse Jurnal Transaksi",
              "fr_BrowseJurnalTransaksi");
    MenuLeaf eod = leaf(core, "Proses EOD", "ts_ProsesTutupHari", "Proses Tutup Hari (EOD)", "fr_ProsesTutupHari");
    eod.formCaption = QStringLiteral("Control Panel - Proses Tutup Hari");
    m << eod;
    m << leaf(core, "Setting Hari Libur", "ts_MasterHariLibur", "Master Hari Libur", "fr_MasterHariLibur");
    m << leaf(core, "Setting Parameter Global", "ts_SettingParameter", "Setting Parameter",
              "fr_SettingParameterGlobal");
    m << leaf(rfm, "RFM Support Table", "ts_SupportTable", "RFM - Support Table", "fr_SupportTable");
    m << leaf(rfm, "RFM Detail", "ts_RFMDetail", "RFM - Detail", "fr_RFMDetail");
    m << leaf(rfm, "Riwayat Perubahan", "ts_RiwayatPerubahan", "RFM - Riwayat Perubahan", "fr_RiwayatPerubahan");
    // This row has no tab or form, so it is dispatched as a menu action.
    m << MenuLeaf{rfm, QStringLiteral("Restore DB H-1"), {}, {}, {}, {}, false};
    m << leaf(mon, "Status EOD", "ts_StatusEOD", "Status EOD Cabang", "fr_StatusEOD");
    m << leaf(mon, "Proses System Harian", "ts_ProsesSystemHarian", "Proses System Harian", "fr_ProsesSystemHarian");
    // The month-end row reuses the daily screen's form name but opens a new instance each time.
    MenuLeaf eom = leaf(mon, "Proses System EOM", "ts_ProsesSystemEOM", "Proses System EOM", "fr_ProsesSystemHarian");
    eom.formCaption.clear(); // the month-end screen sets its own caption
    eom.newEachTime = true;
    m << eom;
    m << leaf(mon, "Status Job Todo", "ts_StatusJobTodo", "Status Job Todo", "fr_JobToDo");
    m << leaf(mon, "Status Process List", "ts_StatusProcessList", "Status Process List", "fr_ProcessList");
    m << leaf(mon, "Status Event", "ts_MonitorEvent", "Monitor Event", "fr_MonitorEventMySQL");
    m << leaf(mon, "Status Audit Trail", "ts_StatusAuditTrail", "Status Audit Trail", "fr_MonitorAuditTrail");
    m << leaf(mon, "Status Lock ID / Table", "ts_StatusLockID", "Status Lock ID / Table", "fr_StatusLockIDTable");
    m << leaf(mon, "Status Replication Slave", "ts_StatusReplicationSlave", "Status Replication Slave",
              "fr_StatusReplikasi");
    m << leaf(mon, "Status Binary / Log Replication", "ts_StatusBinaryLogReplication", "Status Binary Log Replication",
              "fr_BinaryLogReplication");
    m << leaf(mon, "Log Absensi", "ts_LogAbsensi", "Log Absensi", "fr_Log_Absensi");
    return m;
}

QList<MenuLeaf>& menu()
{
    // Built on the first call; later calls return the same list, which RegisterScreen may grow or
    // shrink.
    static QList<MenuLeaf> leaves = buildMenu();
    return leaves;
}

// Every field counts, so a row that differs in any detail is another row under the same caption.
bool sameRow(const MenuLeaf& a, const MenuLeaf& b)
{
    return a.group == b.group && a.caption == b.caption && a.tabName == b.tabName && a.tabCaption == b.tabCaption &&
           a.formName == b.formName && a.formCaption == b.formCaption && a.newEachTime == b.newEachTime;
}

} // namespace

const QList<MenuLeaf>& MenuLeaves() { return menu(); }

QStringList MenuGroups()
{
    return {QStringLiteral("Core Banking"), QStringLiteral("Support RFM"), QStringLiteral("Monitoring")};
}

// Returns the first leaf with the caption; the pointer points into the list and is no longer valid
// after a row is inserted or removed.
const MenuLeaf* FindMenuLeaf(const QString& caption)
{
    for (const MenuLeaf& leaf : MenuLeaves()) {
        if (leaf.caption == caption)
            return &leaf;
    }
    return nullptr;
}

namespace {

void requireMenuLeaf(const QString& caption)
{
    if (!FindMenuLeaf(caption))
        throw std::logic_error("no menu leaf is captioned \"" + caption.toStdString() + '"');
}

} // namespace

void RegisterScreen(const QString& caption, ScreenFactory factory)
{
    requireMenuLeaf(caption);
    if (factory) {
        registry().screens.insert(caption, std::move(factory));
        return;
    }
    // A program row keeps its place when its factory is removed; only a row listed in ownRows
    // leaves both the menu and the set.
    registry().screens.remove(caption);
    if (registry().ownRows.remove(caption))
        menu().removeIf([&](const MenuLeaf& leaf) { return leaf.caption == caption; });
}

void RegisterScreen(const MenuLeaf& leaf, ScreenFactory factory, const QString& after)
{
    // An existing caption is accepted only for an identical row, so registering that row again
    // only replaces the factory.
    if (const MenuLeaf* known = FindMenuLeaf(leaf.caption)) {
        if (!sameRow(*known, leaf))
            throw std::logic_error("the menu already has a leaf captioned \"" + leaf.caption.toStdString() + '"');
    } else {
        if (!MenuGroups().contains(leaf.group))
            throw std::logic_error("no menu group is captioned \"" + leaf.group.toStdString() + '"');
        QList<MenuLeaf>& leaves = menu();
        qsizetype at = -1;
        // The leaf goes right after the first leaf with caption `after` in the same group; a match
        // in another group does not count.
        if (!after.isEmpty()) {
            for (qsizetype i = 0; i < leaves.size() && at < 0; ++i) {
                if (leaves.at(i).caption == after && leaves.at(i).group == leaf.group)
                    at = i + 1;
            }
            if (at < 0)
                throw std::logic_error("no leaf of \"" + leaf.group.toStdString() + "\" is captioned \"" +
                                       after.toStdString() + '"');
        } else {
            // The loop ends one past the group's last leaf. With the Support RFM leaves at indices
            // 5 to 8, at becomes 9. A group with no leaves yet puts the row at the end of the
            // list.
            for (qsizetype i = 0; i < leaves.size(); ++i) {
                if (leaves.at(i).group == leaf.group)
                    at = i + 1;
            }
            if (at < 0)
                at = leaves.size();
        }
        leaves.insert(at, leaf);
        registry().ownRows.insert(leaf.caption);
    }
    // The caption overload checks the caption again, and for a null factory it removes the row
    // that was just inserted.
    RegisterScreen(leaf.caption, std::move(factory));
}

void RegisterMenuAction(const QString& caption, MenuAction action)
{
    requireMenuLeaf(caption);
    if (action)
        registry().actions.insert(caption, std::move(action));
    else
        registry().actions.remove(caption);
}

// An empty function comes back when nothing is registered; callers test it before calling.
ScreenFactory ScreenFactoryFor(const QString& caption) { return registry().screens.value(caption); }

TemplateForm* CreateScreen(const MenuLeaf& leaf, QWidget* parent)
{
    const ScreenFactory factory = ScreenFactoryFor(leaf.caption);
    // The check comes before the call, so an empty factory raises logic_error rather than
    // std::bad_function_call.
    if (!factory)
        throw std::logic_error("no screen is registered for \"" + leaf.caption.toStdString() + '"');
    TemplateForm* form = factory(parent);
    // Naming and captioning follow construction, so the leaf's form caption replaces any title the
    // screen set for itself.
    form->setObjectName(leaf.formName);
    if (!leaf.formCaption.isEmpty())
        form->setWindowTitle(leaf.formCaption);
    return form;
}

// As for screens, an empty action means nothing is registered for the caption.
MenuAction MenuActionFor(const QString& caption) { return registry().actions.value(caption); }

} // namespace tvx
