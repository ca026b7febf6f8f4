#pragma once

#include "ScreenFixture.h"

namespace tvx::test {

// The shared screen fixture with helpers for the configuration file.
class ShellFixture : public ScreenFixture {
protected:
    // Writes a connection section of the scratch configuration file.
    void writeConnection(int n, const QString& name, const QString& host, const QString& port);
    QString iniValue(const QString& section, const QString& key);
};

} // namespace tvx::test
