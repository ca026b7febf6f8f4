#include "ShellFixture.h"

#include "TemplateForm.h"
#include "config/Connections.h"
#include "config/IniFile.h"
#include "config/Session.h"

#include <QApplication>

namespace tvx::test {

void ShellFixture::SetUp()
{
    DemoSession::SetUp();
    TemplateForm::SetProgramLocation(Var().AppDir, Var().IniFileName);
}

void ShellFixture::TearDown()
{
    // Forms freed on close go now, while the session still exists.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    TemplateForm::SetProgramLocation(QString(), QString());
    EXPECT_TRUE(m_modal->allActionsUsed());
    EXPECT_TRUE(m_notifier->allAnswersUsed());
    DemoSession::TearDown();
}

void ShellFixture::writeConnection(int n, const QString& name, const QString& host,
                                   const QString& port)
{
    const QString s = ConnectionSection(n);
    WriteIni(Var().IniFileName, s, QStringLiteral("Name"), name);
    WriteIni(Var().IniFileName, s, QStringLiteral("Host"), host);
    WriteIni(Var().IniFileName, s, QStringLiteral("Port"), port);
}

QString ShellFixture::iniValue(const QString& section, const QString& key)
{
    return ReadIni(Var().IniFileName, section, key, QString());
}

} // namespace tvx::test
