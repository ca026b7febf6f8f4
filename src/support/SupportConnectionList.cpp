#include "SupportConnectionList.h"

#include "config/IniFile.h"
#include "config/Session.h"
#include "db/BprLink.h"
#include "db/Tdm_bpr1.h"
#include "util/Notices.h"
#include "util/Text.h"

namespace tvx {

QStringList SupportConnectionList::load()
{
    const VaskosoftVAR& v = Var();
    const QString section = QStringLiteral("KONEKSI_") + ZeroPad(v.KoneksiIndex + 1, 2);
    QStringList names{
        ReadIni(v.IniFileName, section, QStringLiteral("Name"), QStringLiteral("localhost"))};
    m_positions.clear();
    try {
        const ResultSet rs = CreateDataModule().MyCon2.select(
            QStringLiteral("#") + v.UserLogin +
            QStringLiteral("\r\n SELECT `id`, `con_name`, `con_host`, `con_port`, `con_user`, "
                           "`con_pass`, `con_db_cbs`, `con_db_slik`, `con_db_apolo`, `con_db_obox`, "
                           "`con_db_report` FROM ") +
            v.CoreDatabase + QStringLiteral(".`app_support` WHERE flg_aktif=1 ORDER BY `id`"));
        const int name = rs.columnIndex(QStringLiteral("con_name"));
        for (int i = 0; i < rs.rows.size(); ++i) {
            const QString conName = rs.rows.at(i).value(name).toString();
            if (IsBlank(conName))
                continue;
            names << conName;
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
        link.Connect(m_positions.value(entry - 1));
        return true;
    } catch (const DbError&) {
        ShowNotice(NoticeWarning, QStringLiteral("Maaf, tidak dapat terhubung ke database (") +
                                      link.MyConBPR.settings().database + QStringLiteral(") !"));
        return false;
    }
}

} // namespace tvx
