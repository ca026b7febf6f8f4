#pragma once

#include <QString>

namespace tvx {

// The look of the program. The configuration keeps a skin name ("Skin",
// default "WLM (internal)") and whether it is in use ("SkinAktif"). In use,
// the program shows the Fusion style in the bank's colours; off, the
// platform's own plain look. The name is kept and written back unchanged.
class Skin {
public:
    static inline const QString kDefaultName = QStringLiteral("WLM (internal)");

    static void Apply(const QString& name, bool active);
    static QString Name();
    static bool IsActive();

    // Reads "Skin"/"SkinAktif" of the configuration file and applies them.
    static void Load(const QString& iniFile);
    // Writes them back ("1" in use, "0" plain).
    static void Save(const QString& iniFile);
};

} // namespace tvx
