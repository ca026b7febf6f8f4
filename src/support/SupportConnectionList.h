#pragma once

#include <QList>
#include <QStringList>

namespace tvx {

class BprLink;

// The connections the support table offers: first the session's core
// connection (named by its configuration section), then each active
// installation of app_support that has a name, in id order.
class SupportConnectionList {
public:
    // Reads the entries. A failing read offers the core connection only.
    QStringList load();
    // Points the link at the installation of an entry after the first and
    // connects it. False (with the warning naming the database tried) when
    // the server refuses.
    bool connectBpr(int entry, BprLink& link);

private:
    // Position among the active app_support rows of each entry after the first.
    QList<int> m_positions;
};

} // namespace tvx
