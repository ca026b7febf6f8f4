#pragma once

#include "foundation/util/PcFacts.h"

namespace tvx::test {

// A PC whose facts the test sets.
class FixedPcFacts : public PcFacts {
public:
    QString user = QStringLiteral("officer");
    QString computer = QStringLiteral("PC-SUPPORT-01");
    QString ip = QStringLiteral("10.1.1.21");
    bool online = true;
    QDateTime clock; // invalid = the real clock
    int urlCacheClears = 0;

    QString osUserName() const override { return user; }
    QString computerName() const override { return computer; }
    QString localIp() const override { return ip; }
    bool isOnline() const override { return online; }
    void clearUrlCache() override { ++urlCacheClears; }
    QDateTime now() const override;
};

// Installs a FixedPcFacts for the lifetime of the guard.
class PcFactsGuard {
public:
    PcFactsGuard();
    ~PcFactsGuard();
    FixedPcFacts* operator->() { return m_facts; }

private:
    FixedPcFacts* m_facts;
};

} // namespace tvx::test
