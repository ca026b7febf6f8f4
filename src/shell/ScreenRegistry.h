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
    QString group{};
    QString caption{};
    QString tabName{}; // empty: no tab (an action)
    QString tabCaption{};
    QString formName{};       // component name of the screen
    QString formCaption{};    // caption given to the screen; empty: its own
    bool newEachTime = false; // a new screen instance at every opening
};

// The menu in order: three groups and their leaves, those of the
// program's own tree and those screens registered with a row of their own.
const QList<MenuLeaf>& MenuLeaves();
QStringList MenuGroups();
const MenuLeaf* FindMenuLeaf(const QString& caption);

using ScreenFactory = std::function<TemplateForm*(QWidget* parent)>;
using MenuAction = std::function<void(Tfr_TVXSupport& mainWindow)>;

// Each area registers its screens under their leaf captions in one
// Register...Screens() function that main and the tests call; until a
// screen is registered, choosing its leaf tells "Menu <caption> diklik...".
// The main window names a new screen after its menu row (formName).
// Registering a caption that is not in the menu throws std::logic_error,
// so a misspelt caption fails at start-up instead of leaving a dead leaf.
// A null factory removes the registration (tests), and the menu row of a
// screen that brought its own.
void RegisterScreen(const QString& caption, ScreenFactory factory);
// A screen that brings its own menu row: the leaf goes to the end of its
// group, or right after the leaf captioned `after`. Registering the same
// row again only replaces the factory; another row under a caption already
// in the menu, an unknown group or an unknown `after` throws
// std::logic_error. Rows are registered at start-up, before the main
// window builds its tree.
void RegisterScreen(const MenuLeaf& leaf, ScreenFactory factory, const QString& after = QString());
void RegisterMenuAction(const QString& caption, MenuAction action);
ScreenFactory ScreenFactoryFor(const QString& caption);
MenuAction MenuActionFor(const QString& caption);

// A new screen of a leaf as the main window opens it: made by the
// registered factory, named after the leaf's form name and captioned with
// its form caption (when the leaf gives one). Throws std::logic_error when
// no screen is registered for the leaf; lets the screen's own errors pass.
TemplateForm* CreateScreen(const MenuLeaf& leaf, QWidget* parent);

// RegisterScreen<Tfr_MasterHariLibur>("Setting Hari Libur");
template <class FormClass> void RegisterScreen(const QString& caption)
{
    RegisterScreen(caption, [](QWidget* parent) -> TemplateForm* { return new FormClass(parent); });
}

// RegisterScreen<Tfr_ServerSessions>({.group = "Monitoring", .caption = "Status Sesi Server", ...});
template <class FormClass> void RegisterScreen(const MenuLeaf& leaf, const QString& after = QString())
{
    RegisterScreen(
        leaf, [](QWidget* parent) -> TemplateForm* { return new FormClass(parent); }, after);
}

} // namespace tvx
