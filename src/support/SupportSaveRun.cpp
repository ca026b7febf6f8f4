#include "SupportSaveRun.h"

#include "config/Session.h"
#include "db/SqlExec.h"
#include "util/Files.h"

namespace tvx {

ScriptResult RunApprovedSupportSave(const SupportSave& save, const SupportExecution& approved,
                                    const QString& approverId, BprLink* link)
{
    VaskosoftVAR& v = Var();
    SupportExecution e = approved;
    e.executeSql = save.script;
    const QString database = save.bpr ? save.bprDatabase : v.CoreDatabase;
    e.extraStatements = {SupportLogRow(save, database, approverId, v.UserId)};
    const QString activity = SupportActivityLine(save, v.SystemDate);
    if (save.bpr)
        e.extraStatements << SupportBprUserLogRow(save.bprDatabase, v.UserLogin, activity, v.LocalIP,
                                                  GetFileVersion());
    v.ScriptList = SupportScriptList(e, v.UserLogin);
    ScriptResult done;
    if (save.bpr) {
        if (link)
            done = ExecScriptBPR(*link, v.ScriptList, e.processName);
    } else {
        WriteUserLog(e.menuCode, activity);
        done = ExecScriptCore(v.ScriptList, e.processName);
    }
    if (done)
        v.ScriptList.clear();
    return done;
}

} // namespace tvx
