#pragma once

#include "db/Connection.h"

#include <QString>

#include <memory>

namespace tvx::test {

// Settings of the throwaway server that CTest started (TVX_TEST_DB_* env).
ConnectionSettings ServerSettings(const QString& database = QString());
// An open connection to the throwaway server.
std::unique_ptr<Connection> OpenServer(const QString& database = QString());
// A fresh, empty folder under the build tree for files a test writes.
QString ScratchDir(const QString& name);

} // namespace tvx::test
