/*
 * Tests how the process-wide policy passed to SetTlsPolicy changes links to the test server. The
 * fixture skips when the server has no certificate file and resets the policy after each test. Its
 * open() connects with the server settings and a per-link tls flag. It returns the cipher name, an
 * empty text for a plain link, or "refused: " with the error. One test checks that the default
 * policy leaves the flag in charge. The other tries a table of required-TLS policies, each with
 * the flag off and on.
 */
#include "TestDb.h"

#include "foundation/db/TlsPolicy.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QFile>

#include <gtest/gtest.h>

using namespace tvx;

namespace {

// The links the installation's TLS setting asks for, against the test
// server, whose self-signed certificate names loopback.
class TlsLinks : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_serverCert = qEnvironmentVariable("TVX_TEST_DB_DIR") + "/server-cert.pem";
        // GTEST_SKIP here skips the test body as well.
        if (!QFile::exists(m_serverCert))
            GTEST_SKIP() << "the test server runs without a certificate (no openssl)";
    }
    // Restores the default policy so no later test inherits a required one.
    void TearDown() override { SetTlsPolicy(TlsPolicy{}); }

    // SHA-1 of the certificate's DER form, as hex pairs with colons.
    QString serverFingerprint() const
    {
        QFile f(m_serverCert);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        QByteArray pem = f.readAll();
        // Drops the BEGIN line and cuts at the END line; the base64 between, without line breaks,
        // decodes to the DER bytes.
        pem = pem.mid(pem.indexOf('\n') + 1);
        pem = pem.left(pem.indexOf("-----END"));
        const QByteArray der = QByteArray::fromBase64(pem.replace('\n', ""));
        // toHex(':') joins the hex pairs with colons, for example "a3:0f:…".
        return QString::fromLatin1(QCryptographicHash::hash(der, QCryptographicHash::Sha1).toHex(':'));
    }

    // The cipher of a link opened with the settings, or "refused: ..." .
    QString open(bool tls)
    {
        ConnectionSettings s = test::ServerSettings();
        s.tls = tls;
        Connection c;
        try {
            c.open(s);
        } catch (const DbError& e) {
            return "refused: " + e.message();
        }
        // Empty when the link is plain, as the first test expects.
        return c.tlsCipher();
    }

    QString m_serverCert;
};

TEST_F(TlsLinks, OffTheLinksAreAsBefore)
{
    EXPECT_EQ(open(false), "");
    const QString encrypted = open(true);
    EXPECT_FALSE(encrypted.isEmpty());
    EXPECT_FALSE(encrypted.startsWith("refused")) << encrypted.toStdString();
}

TEST_F(TlsLinks, RequiredEveryLinkIsEncryptedAndTheServerChecked)
{
    const QString foreignCa = QStringLiteral(TVX_TEST_DATA_DIR) + "/foreign-ca.pem";
    QString otherFingerprint = serverFingerprint();
    // Flipping the first digit, '0' to '1' and anything else to '0', always yields a different
    // fingerprint: "a3:…" becomes "03:…".
    otherFingerprint[0] = otherFingerprint[0] == u'0' ? u'1' : u'0';
    const struct {
        const char* name;
        TlsPolicy policy;
        bool connects;
    } cases[] = {
        {"own certificate as authority", {true, m_serverCert, ""}, true},
        {"another authority", {true, foreignCa, ""}, false},
        {"pinned fingerprint", {true, "", serverFingerprint()}, true},
        {"pinned fingerprint without colons", {true, "", serverFingerprint().remove(':')}, true},
        {"another fingerprint", {true, "", otherFingerprint}, false},
        {"system authorities only", {true, "", ""}, false},
    };
    for (const auto& c : cases) {
        SetTlsPolicy(c.policy);
        // A required policy must decide both ways, whatever the link's own flag asks.
        for (const bool tlsFlag : {false, true}) {
            const QString result = open(tlsFlag);
            if (c.connects) {
                EXPECT_FALSE(result.isEmpty()) << c.name; // encrypted even where the role asks for plain
                EXPECT_FALSE(result.startsWith("refused")) << c.name << ": " << result.toStdString();
            } else {
                // For these policies a plain link counts as a failure too; only a refusal passes.
                EXPECT_TRUE(result.startsWith("refused")) << c.name << ": " << result.toStdString();
            }
        }
    }
}

} // namespace
