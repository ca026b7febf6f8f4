/*
 * Keeps the program's look (a skin name and an on/off flag) in one process-wide state that Apply,
 * Name and IsActive share. The first Apply that runs with a QApplication records the platform's
 * own style and palette before changing anything. Later calls switch between Fusion with
 * bankPalette() and that recorded look. Load reads the two keys from the "Configuration" section
 * and passes them to Apply. Save writes the current name and flag back as "1" or "0".
 */
#include "Skin.h"

#include "foundation/config/IniFile.h"

#include <QApplication>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>

namespace tvx {
namespace {

// The native look is captured only once, so a later Apply(..., false) restores the original look
// rather than an already skinned one.
struct SkinState {
    QString name = Skin::kDefaultName;
    bool active = true;
    QString nativeStyle;
    QPalette nativePalette;
    bool captured = false;
};

SkinState& state()
{
    static SkinState s;
    return s;
}

// The bank's colours: navy and a light blue-grey.
QPalette bankPalette()
{
    const QColor navy(0x1b, 0x4f, 0x72);
    const QColor window(0xec, 0xf1, 0xf6);
    QPalette p;
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, QColor(0x1c, 0x27, 0x33));
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::AlternateBase, QColor(0xf3, 0xf7, 0xfb));
    p.setColor(QPalette::Text, QColor(0x1c, 0x27, 0x33));
    p.setColor(QPalette::Button, QColor(0xe1, 0xe9, 0xf2));
    p.setColor(QPalette::ButtonText, QColor(0x1c, 0x27, 0x33));
    p.setColor(QPalette::Highlight, navy);
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::ToolTipBase, QColor(0xff, 0xfb, 0xe6));
    p.setColor(QPalette::ToolTipText, Qt::black);
    p.setColor(QPalette::Link, navy);
    p.setColor(QPalette::Mid, QColor(0xb4, 0xc2, 0xd1));
    p.setColor(QPalette::Disabled, QPalette::Text, QColor(0x8a, 0x94, 0x9e));
    p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x8a, 0x94, 0x9e));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x8a, 0x94, 0x9e));
    return p;
}

} // namespace

void Skin::Apply(const QString& name, bool active)
{
    SkinState& s = state();
    // The capture happens before anything changes. Without it, turning the skin off would have
    // nothing to return to.
    if (!s.captured && qApp) {
        s.nativeStyle = QApplication::style()->name();
        s.nativePalette = QApplication::palette();
        s.captured = true;
    }
    s.name = name;
    s.active = active;
    // With no application object, only the name and flag are recorded; nothing is painted until an
    // Apply runs with qApp.
    if (!qApp)
        return;
    if (active) {
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        QApplication::setPalette(bankPalette());
    } else {
        QApplication::setStyle(QStyleFactory::create(s.nativeStyle));
        QApplication::setPalette(s.nativePalette);
    }
}

QString Skin::Name() { return state().name; }
bool Skin::IsActive() { return state().active; }

void Skin::Load(const QString& iniFile)
{
    const QString config = QStringLiteral("Configuration");
    // SkinAktif must equal "1" exactly, with "1" passed as the default for a missing key. "0",
    // "yes" or "true" all turn the skin off.
    Apply(ReadIni(iniFile, config, QStringLiteral("Skin"), kDefaultName),
          ReadIni(iniFile, config, QStringLiteral("SkinAktif"), QStringLiteral("1")) == QStringLiteral("1"));
}

void Skin::Save(const QString& iniFile)
{
    const QString config = QStringLiteral("Configuration");
    WriteIni(iniFile, config, QStringLiteral("Skin"), Name());
    WriteIni(iniFile, config, QStringLiteral("SkinAktif"), IsActive() ? QStringLiteral("1") : QStringLiteral("0"));
}

} // namespace tvx
