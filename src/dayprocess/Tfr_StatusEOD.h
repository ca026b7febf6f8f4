#pragma once

#include "shell/GridScreen.h"

namespace tvx {

// Where each office's end-of-day close stands: last closed date, whether
// today's close ran ("Sudah EOD" / "Belum EOD"), when and by whom; the
// offices furthest behind first. Read-only, re-read on show and "Refresh".
class Tfr_StatusEOD : public GridScreen {
    Q_OBJECT
public:
    explicit Tfr_StatusEOD(QWidget* parent = nullptr);

    Query& MyQStatusEOD;
};

// Opens the EOD status monitor as a window of its own over parent (the EOD
// control panel's "Monitor EOD"); the main window's menu opens it as a tab.
void OpenStatusEod(QWidget* parent);

} // namespace tvx
