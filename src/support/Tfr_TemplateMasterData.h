#pragma once

#include "shell/Tfr_new_template.h"

#include "foundation/db/Query.h"

class QPushButton;

namespace tvx {

class DataGrid;

// The modal list for choosing one active row of a code/name/flag table.
// The caller sets the connection of MyQMasterData when it is not the core
// one, the settings below, Tag 0, shows it modally and, when Tag is 2,
// reads the current row's `kode` and `nama`.
class Tfr_TemplateMasterData : public Tfr_new_template {
    Q_OBJECT
public:
    explicit Tfr_TemplateMasterData(QWidget* parent = nullptr);

    // Settings shared with the caller.
    QString MasterTable;       // table, with its database when needed
    QString MasterKodeField;   // code column, also the sort column
    QString MasterNamaField;   // name column
    QString MasterFlagField;   // column or expression that is 1 for an active row
    QString MasterNamaCaption; // title of the name column
    QString MasterFilter;      // extra condition, or empty

    Query MyQMasterData;
    DataGrid* DBGridEhKredit;
    QPushButton* btlb_Tambah;
    QPushButton* btlb_Koreksi;
    QPushButton* btlb_Hapus;
    QPushButton* btlb_Pilih;

    // The chosen row (the current row of the list).
    QString CurrentKode() const;
    QString CurrentNama() const;

public slots:
    void FormShow() override;
    void FormActivate();
    void btlb_RefreshClick();
    void btlb_PilihClick();
    void DBGridEhKreditDblClick();
    void btlb_CloseClick() override;

protected:
    bool FormCloseQuery() override;
    bool FormKeyPress(QKeyEvent* event) override;
    // The caller frees the picker after reading its row.
    void FormClose() override {}
    bool event(QEvent* event) override;

private:
    void FormCreate();
    void openOrRefresh();
    void setColumns();
    int chosenRow() const;
    // The focus is in a field of the grid's filter row.
    bool inFilterRow(const QWidget* focus) const;
    void chooseOrGoToList();

    bool m_activatedSinceShow = false;
};

} // namespace tvx
