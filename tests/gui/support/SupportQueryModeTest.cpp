#include "SupportTableFixture.h"

#include "foundation/db/Connection.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace tvx;
using namespace tvx::test;

namespace {

const QString kUji = "rwn_online.tvx_uji";

// Query mode on a scratch table of three rows: the program's check beside
// the server's own reading of the same text.
class SupportQueryMode : public SupportTableFixture {
protected:
    void SetUp() override
    {
        SupportTableFixture::SetUp();
        run("CREATE TABLE " + kUji + " (id INT PRIMARY KEY, v VARCHAR(20) NOT NULL) ENGINE=InnoDB");
        run("INSERT INTO " + kUji + " VALUES (1, 'a'), (2, 'b'), (3, 'c')");
        m_form->cb_jenis_support->setCurrentIndex(1);
        m_form->no_rfm->setText(ownRfm());
    }
    void TearDown() override
    {
        m_form.reset();
        run("DROP TABLE IF EXISTS " + kUji);
        SupportTableFixture::TearDown();
    }

    // The rows the server changes when it is given the whole text at once,
    // in a transaction that is rolled back.
    qint64 serverRows(const QString& script)
    {
        run("START TRANSACTION");
        const ExecResult r = admin().execute(script);
        run("ROLLBACK");
        EXPECT_TRUE(r.ok) << r.errorMessage.toStdString();
        return r.rowsAffected;
    }
};

// The server's verdict decides: a text the server reads as an UPDATE or
// DELETE of every row is refused, whatever a comment seems to hide; a
// versioned comment, which the server runs or skips by its own version, is
// refused outright; what the server reads as one row's change goes on to
// the question before sending (answered No here: nothing is sent).
TEST_F(SupportQueryMode, TheCheckReadsTheScriptAsTheServerDoes)
{
    const QString update = "Kondisi Script UPDATE tidak memiliki kondisi WHERE...!";
    const QString del = "Kondisi Script DELETE tidak memiliki kondisi WHERE...!";
    const QString versioned = "Script Query tidak boleh memuat komentar berversi %1: server menjalankan atau "
                              "melewatinya menurut versinya sendiri...!";
    const struct {
        QString script;
        qint64 serverRows;
        QString refused; // empty: goes on to the question
    } cases[] = {
        {"UPDATE " + kUji + " SET v = 'x' --\x7f WHERE id = 1\n;", 3, update},
        {"UPDATE " + kUji + " SET v = 'x' --\x01 WHERE id = 1\n;", 3, update},
        {"DELETE FROM " + kUji + " --\x7f WHERE id = 1\n;", 3, del},
        {"UPDATE " + kUji + " SET v = 'x' /*!99999 WHERE id = 1 */;", 3, versioned.arg("/*!99999")},
        {"UPDATE " + kUji + " SET v = 'x' /*M!999999 WHERE id = 1 */;", 3, versioned.arg("/*M!999999")},
        {"UPDATE " + kUji + " SET v = 'x' /*!10000 WHERE id = 1 */;", 1, versioned.arg("/*!10000")},
        {"UPDATE " + kUji + " SET v = 'x'\n-- WHERE id = 1\n;", 3, update},
        {"UPDATE " + kUji + " SET v = 'x' # \x7f WHERE id = 1\n WHERE id = 2;", 1, ""},
        {"UPDATE " + kUji + " SET v = '--\x7f' WHERE id = 1;", 1, ""},
        {"UPDATE " + kUji + " SET v = 2--1 WHERE id = 1;", 1, ""},
        {"DELETE FROM " + kUji + " WHERE id = 1 /* ; */ ;", 1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script.toStdString());
        EXPECT_EQ(serverRows(c.script), c.serverRows);
        m_notifier->notices.clear();
        m_notifier->questions.clear();
        if (c.refused.isEmpty())
            m_notifier->answerNext(false); // "Yakin menyimpan perubahan pada data ini ?"
        m_form->script_where->setPlainText(c.script);
        m_form->bt_execute->click();
        if (c.refused.isEmpty()) {
            EXPECT_TRUE(m_notifier->texts(NoticeWarning).isEmpty());
            EXPECT_EQ(m_notifier->questions, QStringList{"Yakin menyimpan perubahan pada data ini ?"});
        } else {
            EXPECT_EQ(m_notifier->texts(NoticeWarning), QStringList{c.refused});
            EXPECT_TRUE(m_notifier->questions.isEmpty());
        }
    }
    EXPECT_EQ(rowsOf(kUji), (QStringList{"1|a", "2|b", "3|c"}));
    EXPECT_TRUE(newRows("rwn_online", "flg_otorisasi", "id").isEmpty());
}

} // namespace
