/*
 * Sets up screen tests on top of DemoSession. SetUp gives forms the session's folder and
 * configuration file. Tests mark tables for cleanup, which TearDown then undoes. cleanUpNewRows
 * notes a table's highest id, and TearDown deletes rows above it. keepTable copies a whole table
 * into a temporary table on the admin connection, and TearDown writes the copy back. TearDown also
 * checks that every scripted dialog action and answer was used.
 */
#include "ScreenFixture.h"

#include "foundation/config/Session.h"
#include "shell/ScreenRegistry.h"
#include "shell/TemplateForm.h"

#include <QApplication>

namespace tvx::test {

void ScreenFixture::SetUp()
{
    DemoSession::SetUp();
    // Runs after the base SetUp, which fills AppDir and IniFileName.
    TemplateForm::SetProgramLocation(Var().AppDir, Var().IniFileName);
}

void ScreenFixture::TearDown()
{
    // Forms freed on close go now, while the session still exists.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (auto it = m_firstIds.cbegin(); it != m_firstIds.cend(); ++it)
        run("DELETE FROM " + it.key() + " WHERE id > " + it.value());
    for (const QString& table : m_kept) {
        // db.table maps to kept_db_table, the name keepTable gave its copy.
        const QString copy = "kept_" + QString(table).replace(u'.', u'_');
        run("DELETE FROM " + table);
        run("INSERT INTO " + table + " SELECT * FROM " + copy);
        run("DROP TEMPORARY TABLE " + copy);
    }
    EXPECT_TRUE(m_modal->allActionsUsed());
    EXPECT_TRUE(m_notifier->allAnswersUsed());
    // The program location is cleared before the session goes, so no later test sees this test's
    // folder.
    TemplateForm::SetProgramLocation(QString(), QString());
    DemoSession::TearDown();
}

// An empty table gives 0, so every row it later gets counts as new.
QString ScreenFixture::maxId(const QString& table) { return scalar("SELECT COALESCE(MAX(id),0) FROM " + table); }

void ScreenFixture::cleanUpNewRows(const QString& db, const QString& table)
{
    const QString full = db + u'.' + table;
    m_firstIds.insert(full, maxId(full));
}

void ScreenFixture::keepTable(const QString& db, const QString& table)
{
    const QString full = db + u'.' + table;
    // A temporary table exists only on the connection that made it, so the copy and the restore
    // both use the admin connection.
    run("CREATE TEMPORARY TABLE kept_" + db + u'_' + table + " AS SELECT * FROM " + full);
    m_kept << full;
}

QStringList ScreenFixture::newRows(const QString& db, const QString& table, const QString& columns,
                                   const QString& condition)
{
    const QString full = db + u'.' + table;
    const ResultSet rs = admin().select("SELECT " + columns + " FROM " + full + " WHERE id > " +
                                        m_firstIds.value(full, "0") + " AND " + condition + " ORDER BY id");
    QStringList rows;
    for (const QVariantList& r : rs.rows) {
        QStringList cells;
        for (const QVariant& v : r)
            cells << v.toString();
        rows << cells.join(u'|');
    }
    return rows;
}

QStringList ScreenFixture::rowsOf(const QString& table, const QString& orderBy)
{
    const ResultSet rs = admin().select("SELECT * FROM " + table + " ORDER BY " + orderBy);
    QStringList rows;
    for (const QVariantList& r : rs.rows) {
        QStringList cells;
        for (const QVariant& v : r)
            cells << (v.isNull() ? QStringLiteral("NULL") : v.toString());
        rows << cells.join(u'|');
    }
    return rows;
}

TemplateForm* ScreenFixture::createScreen(const QString& caption)
{
    const MenuLeaf* leaf = FindMenuLeaf(caption);
    if (!leaf) {
        ADD_FAILURE() << "no menu leaf " << caption.toStdString();
        // A missing caption fails the test, and openScreen then holds a null pointer.
        return nullptr;
    }
    TemplateForm* form = CreateScreen(*leaf, nullptr);
    form->setTag(0); // as in a tab: closing asks nothing
    form->show();
    // The first show reads in the background: the test starts once it is done.
    EXPECT_TRUE(WaitUntilDone());
    return form;
}

} // namespace tvx::test
