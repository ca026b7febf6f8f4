#pragma once

#include "ChangeComposition.h"
#include "SupportConnectionList.h"
#include "SupportTableWidgets.h"
#include "WhereGuard.h"
#include "shell/Tfr_new_template.h"

#include "foundation/db/BprLink.h"
#include "foundation/db/Query.h"

namespace tvx {

// The RFM support table: under an RFM ticket assigned to the officer,
// rows of a whitelisted table are changed in a grid whose updates stay in
// its cache (the grid never writes), or a typed SQL script is checked; the
// change goes to an authoriser and, once approved, runs as one script with
// its log_support row, on the core server or another installation.
//
// States: filtering ("Filter Data" open, footer off), browsing (after
// "Execute"), changing (after "Tambah", "Koreksi", "Hapus"), saving (the
// approval); "Rollback" returns to browsing, "Reset" to filtering.
class Tfr_SupportTable : public Tfr_new_template, public SupportTableWidgets {
    Q_OBJECT
public:
    explicit Tfr_SupportTable(QWidget* parent = nullptr);

    // cAksi, cScriptSQL, cAuditTrail and nJmlCache of the pending change.
    SupportChangeSet Pending;
    // The chosen table's key columns, lower case, joined by ",".
    QString KeyList;

    // The screen's own link to another installation (before the query
    // that may use it, so it outlives the query).
    BprLink MyBprLink;
    Query MyQSupportTable;

    bool IsQueryMode() const;
    bool IsBprConnection() const;
    // Posted changes, plus the row in edit when it differs from the values read.
    int PendingChanges() const override;

public slots:
    void FormShow() override;
    void cb_ConnectToPropertiesChange();
    void jenis_supportPropertiesChange();
    void nama_tableRightButtonClick();
    void no_rfmRightButtonClick();
    void no_rfmExit();
    void bt_executeClick();
    void bt_insertClick();
    void bt_editClick();
    void bt_deleteClick();
    void bt_rollbackClick();
    void bt_resetClick();
    void bt_saveClick();
    void MyQSupportTableAfterOpen();
    void MyQSupportTableAfterScroll();
    void chk_cell_auto_heightClick();

private:
    bool MyQSupportTableBeforePost(const RowChange& change);
    bool MyQSupportTableBeforeDelete(const RowChange& change);

    void executeTable();
    void executeQuery();
    // Opens or refreshes the support query, one statement per text.
    void openSupportTable();
    void reportOpenError(const QString& condition, const DbError& error, const WhereLimits& limits);
    bool checkRfm();
    void refreshSupportTable();
    void backToBrowsing();
    void clearPending();
    void setGridEditing(bool on);

    SupportConnectionList m_connections;
    bool m_correcting = false; // "Koreksi" is on: every shown row takes edits
    QString m_keyError;        // why the key list could not be read, until the next open
};

} // namespace tvx
