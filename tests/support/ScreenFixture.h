#pragma once

#include "DemoSession.h"
#include "ScriptedModalRunner.h"

#include <QHash>
#include <QStringList>

#include <memory>

namespace tvx {
class TemplateForm;
}

namespace tvx::test {

// The start of every screen test: a demo session whose forms take the
// program's folder and configuration file from the session's scratch
// folder, every modal dialog scripted, and the data a test changes put
// back afterwards. The teardown checks that every scripted dialog action
// and every scripted answer was used.
class ScreenFixture : public DemoSession {
protected:
    void SetUp() override;
    void TearDown() override;

    // Rows added to db.table during the test (id above today's highest) are
    // deleted at the end. Call in SetUp, before the test writes.
    void cleanUpNewRows(const QString& db, const QString& table);
    // db.table is put back as it was (copied now, restored at the end).
    void keepTable(const QString& db, const QString& table);
    // Rows added to a table since cleanUpNewRows, optionally only those
    // meeting a condition, as "col|col|...".
    QStringList newRows(const QString& db, const QString& table, const QString& columns,
                        const QString& condition = "1");
    // Rows of a table as "col|col|..." (NULL as "NULL"), in order.
    QStringList rowsOf(const QString& table, const QString& orderBy = "id");

    // The screen registered for a menu caption, made, named and captioned
    // as the main window does, then shown (offscreen).
    template <class Form> std::unique_ptr<Form> openScreen(const QString& caption)
    {
        return std::unique_ptr<Form>(static_cast<Form*>(createScreen(caption)));
    }

    ModalGuard m_modal;

private:
    TemplateForm* createScreen(const QString& caption);
    QString maxId(const QString& table);
    QStringList m_kept;
    QHash<QString, QString> m_firstIds; // "db.table" -> highest id before the test
};

} // namespace tvx::test
