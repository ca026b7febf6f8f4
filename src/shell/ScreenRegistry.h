#pragma once

#include <QList>
#include <QString>

#include <functional>

class QWidget;

namespace tvx {

class TemplateForm;
class Tfr_TVXSupport;

// One leaf of the main window's tree menu. Its caption is the key of the
// dispatch: choosing it opens the screen registered for that caption in the
// tab tabName (once; afterwards the tab is only brought to the front), or
// runs the registered action for leaves without a tab.
struct MenuLeaf {
    QString group;
    QString caption;
    QString tabName;     // empty: no tab (an action)
    QString tabCaption;
    QString formName;    // component name of the screen
    QString formCaption; // caption given to the screen; empty: its own
    bool newEachTime = false; // a new screen instance at every opening
};

// The menu in order: three groups and their leaves.
const QList<MenuLeaf>& MenuLeaves();
QStringList MenuGroups();
const MenuLeaf* FindMenuLeaf(const QString& caption);

using ScreenFactory = std::function<TemplateForm*(QWidget* parent)>;
using MenuAction = std::function<void(Tfr_TVXSupport& mainWindow)>;

// Screens register their class under the leaf caption; until one is
// registered, choosing the leaf tells "Menu <caption> diklik...".
void RegisterScreen(const QString& caption, ScreenFactory factory);
void RegisterMenuAction(const QString& caption, MenuAction action);
ScreenFactory ScreenFactoryFor(const QString& caption);
MenuAction MenuActionFor(const QString& caption);

// Registration from a screen's own source file at program start.
struct ScreenRegistrar {
    ScreenRegistrar(const char* caption, ScreenFactory factory);
};

} // namespace tvx

// In a screen's .cpp: TVX_REGISTER_SCREEN("Setting Hari Libur", Tfr_MasterHariLibur);
// The area library must be linked whole into the program (see src/app).
#define TVX_REGISTER_SCREEN(caption, FormClass)                                                    \
    static const ::tvx::ScreenRegistrar tvxScreenRegistrar_##FormClass(                            \
        caption, [](QWidget* parent) -> ::tvx::TemplateForm* { return new FormClass(parent); })
