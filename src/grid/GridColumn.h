#pragma once

#include <QString>
#include <QVariant>

namespace tvx {

// What a grid's footer shows under a column.
enum class FooterKind { None, Count, Sum, Text };

// Per-column settings of a grid.
struct GridColumn {
    QString title;      // empty: the source model's title
    QString format;     // display format ("#,#0.00", "#,#0", "dd/MM/yyyy")
    bool check = false; // shown as a check box
    QVariant checkedValue = 1;
    QVariant uncheckedValue = 0;
    bool progress = false; // shown as a progress bar from 0 to progressMax
    double progressMax = 100;
    FooterKind footer = FooterKind::None;
    QString footerText; // for FooterKind::Text
};

} // namespace tvx
