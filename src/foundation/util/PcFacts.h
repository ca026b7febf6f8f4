#pragma once

#include <QDateTime>
#include <QString>

#include <memory>

namespace tvx {

// Facts about the PC and its clock. The program reads them through one
// replaceable object so tests can fix the PC's name, address, online state
// and time.
class PcFacts {
public:
    virtual ~PcFacts() = default;
    virtual QString osUserName() const;
    virtual QString computerName() const;
    virtual QString localIp() const;
    virtual bool isOnline() const;
    virtual void clearUrlCache();
    virtual QDateTime now() const;
};

PcFacts& CurrentPcFacts();
// Installs a replacement (tests); nullptr restores the real PC.
void SetPcFacts(std::unique_ptr<PcFacts> facts);

QString GetOsUserName();
QString GetWindowsUserName(); // "Unknown" when the name cannot be read
QString GetComputerNameStr();
QString GetLocalIP();
bool IsOnline();
void ClearUrlCache();
QDateTime Now();

} // namespace tvx
