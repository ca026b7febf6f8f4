/*
 * Builds the connection choices of the support table and connects a chosen BPR entry. load lists
 * the core connection's configured name first, then the named active app_support rows. It keeps in
 * m_positions each extra entry's row index, which connectBpr later hands to the link.
 */
#include "SupportConnectionList.h"

#include "foundation/config/IniFile.h"
#include "foundation/config/Session.h"
#include "foundation/db/BprLink.h"
#include "foundation/db/Tdm_bpr1.h"
#include "foundation/util/Notices.h"
#include "foundation/util/Text.h"

namespace tvx {

QStringList SupportConnectionList::load()
{
    const VaskosoftVAR& v = Var();
    // KoneksiIndex counts from zero while sections are numbered from one: index 0 reads
    // KONEKSI_01.
    const QString section = QStringLiteral("KONEKSI_") + ZeroPad(v.KoneksiIndex + 1, 2);
    QStringList names{ReadIni(v.IniFileName, section, QStringLiteral("Name"), QStringLiteral("localhost"))};
    // Cleared before the query, so a failed read leaves no positions beside the single core name.
    m_positions.clear();
    try {
        const ResultSet rs = CreateDataModule().MyCon2.select(
            QStringLiteral("#") + v.UserLogin + QStringLiteral("\r\n ") + Tdm_bpr1::AppSupportColumns() +
            v.CoreDatabase + QStringLiteral(".`app_support` WHERE flg_aktif=1 ORDER BY `id`"));
        const int name = rs.columnIndex(QStringLiteral("con_name"));
        for (int i = 0; i < rs.rows.size(); ++i) {
            const QString conName = rs.rows.at(i).value(name).toString();
            if (IsBlank(conName))
                continue;
            names << conName;
            // The result row index is kept, not the entry number: rows A, blank, B give the
            // entries core, A, B with positions 0 and 2.
            m_positions << i;
        }
    } catch (const DbError&) {
        // Only the core connection is offered.
    }
    return names;
}

bool SupportConnectionList::connectBpr(int entry, BprLink& link)
{
    try {
        // Entry 1 is the first entry after the core one, so it maps to m_positions[0].
        link.Connect(m_positions.value(entry - 1));
        return true;
    } catch (const DbError&) {
        ShowNotice(NoticeWarning, QStringLiteral("Maaf, tidak dapat terhubung ke database (") +
                                      link.MyConBPR.settings().database + QStringLiteral(") !"));
        return false;
    }
}

} // namespace tvx
