#pragma once

#include "EodSession.h"
#include "TinyBooks.h"

namespace tvx::test {

// A session on the small books: made once for the test suite, put back to
// their first lines before every test and used as the core database.
class TinyBooksSession : public EodSession {
protected:
    static void SetUpTestSuite() { s_books = new TinyBooks; }
    static void TearDownTestSuite()
    {
        delete s_books;
        s_books = nullptr;
    }
    void SetUp() override
    {
        EodSession::SetUp();
        s_books->reset();
        useCore(TinyBooks::kName);
    }
    TinyBooks& books() { return *s_books; }

    inline static TinyBooks* s_books = nullptr;
};

} // namespace tvx::test
