/*
 * Tests the reversible text cipher used for stored credentials, including the pass-through of
 * blank text, the error on input the cipher did not produce, and the MD5 helper.
 */
#include "foundation/util/Cipher.h"

#include <gtest/gtest.h>

using namespace tvx;

TEST(Cipher, RoundTripsCredentials)
{
    for (const QString& plain :
         {QString("root"), QString("p@ss'w\"o\\rd"), QString::fromUtf8("kata sandi ñ €"), QString(40, u'x')}) {
        const QString cipher = EncryptText(plain);
        EXPECT_NE(cipher, plain);
        // Output is upper-case hex in whole 32-character groups, and decoding accepts lower case
        // as well.
        EXPECT_TRUE(cipher.size() % 32 == 0) << cipher.toStdString();
        EXPECT_EQ(cipher, cipher.toUpper());
        EXPECT_EQ(DecryptText(cipher), plain);
        EXPECT_EQ(DecryptText(cipher.toLower()), plain);
    }
}

TEST(Cipher, BlankStaysBlank)
{
    EXPECT_EQ(EncryptText(""), "");
    EXPECT_EQ(DecryptText(""), "");
    // Text of only spaces also comes back unchanged instead of being enciphered.
    EXPECT_EQ(EncryptText("  "), "  ");
}

TEST(Cipher, TextThatIsNotCipherOutputFailsClearly)
{
    const QString good = EncryptText("secret");
    // ZZ is not hex, and the truncated text with 00 appended breaks the group length. Thirty-two
    // zeros are well-formed hex that must still be rejected.
    for (const QString& bad : {QString("plain password"), QString("ABC"), QString(good).replace(0, 2, "ZZ"),
                               good.left(good.size() - 32 + 0) + "00", QString(32, u'0')}) {
        EXPECT_THROW(DecryptText(bad), CipherError) << bad.toStdString();
    }
}

TEST(Cipher, AnotherPassPhraseCannotReadTheText)
{
    const QString cipher = EncryptTextWith("secret", "tolvex");
    // Either a different result or a CipherError passes; only getting the original text back
    // fails.
    try {
        EXPECT_NE(DecryptTextWith(cipher, "other"), "secret");
    } catch (const CipherError&) {
        SUCCEED();
    }
}

TEST(Cipher, Md5OfAsciiAndNonAscii)
{
    EXPECT_EQ(Md5Hex(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(Md5Hex("abc"), "900150983cd24fb0d6963f7d28e17f72");
    // Non-ASCII characters hash as a question mark, so é and ? give the same digest.
    EXPECT_EQ(Md5Hex(QString::fromUtf8("é")), Md5Hex("?"));
}
