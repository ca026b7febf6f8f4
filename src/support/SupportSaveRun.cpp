#include "SupportSaveRun.h"

#include "config/Session.h"
#include "db/SqlExec.h"
#include "util/Files.h"

namespace tvx {

bool RunApprovedSupportSave(const SupportSave& save, const SupportExecution& approved,
                            const QString& approverId)
{
    VaskosoftVAR& v = Var();
    SupportExecution e = approved;
    e.executeSql = save.script;
    const QString database = save.bpr ? v.BprDatabase : v.CoreDatabase;
    e.extraStatements = {SupportLogRow(save, database, approverId, v.UserId)};
    const QString activity = SupportActivityLine(save, v.SystemDate);
    if (save.bpr)
        e.extraStatements << SupportBprUserLogRow(v.BprDatabase, v.UserLogin, activity, v.LocalIP,
                                                  GetFileVersion());
    v.ScriptList = SupportScriptList(e, v.UserLogin);
    bool done = false;
    if (save.bpr) {
        done = ExecScriptBPR(v.ScriptList, e.processName);
    } else {
        WriteUserLog(e.menuCode, activity);
        done = ExecScriptCore(v.ScriptList, e.processName);
    }
    if (done)
        v.ScriptList.clear();
    return done;
}

} // namespace tvx
