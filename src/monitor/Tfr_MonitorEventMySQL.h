#pragma once

#include "GridScreen.h"

namespace tvx {

// The scheduled events of the core database: by schema, then by interval
// unit (seconds first), newest execution first. Read-only.
class Tfr_MonitorEventMySQL : public GridScreen {
    Q_OBJECT
public:
    explicit Tfr_MonitorEventMySQL(QWidget* parent = nullptr);

    Query& MyQMasterEvent;

protected:
    void PrepareQuery() override;
};

} // namespace tvx
