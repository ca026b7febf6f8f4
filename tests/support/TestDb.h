#pragma once

#include "foundation/db/Connection.h"

#include <QString>

#include <memory>

namespace tvx::test {

// Settings of the throwaway server that CTest started (TVX_TEST_DB_* env).
ConnectionSettings ServerSettings(const QString& database = QString());
// An open connection to the throwaway server.
std::unique_ptr<Connection> OpenServer(const QString& database = QString());
// Points the configuration file's KONEKSI_01 (core database as given) and
// the installation's ticket server at the throwaway server, credentials
// enciphered as the program stores them.
void WriteServerConfiguration(const QString& iniFile, const QString& coreDatabase);
// A fresh, empty folder under the build tree for files a test writes.
QString ScratchDir(const QString& name);

} // namespace tvx::test
