#pragma once

#include <QString>

// INI files with Windows profile semantics: section and key names compared
// without case, every other line, comment and order kept in place, nothing
// cached (each call opens, acts and closes).
//
// Encoding: a file that is valid UTF-8 is read as UTF-8; any other file is
// read in the Windows ANSI code page (1252) that the existing Windows
// installations wrote. A rewrite keeps the encoding and line endings it read
// (CR LF for new files).
namespace tvx {

QString ReadIni(const QString& file, const QString& section, const QString& key,
                const QString& defaultValue);
bool WriteIni(const QString& file, const QString& section, const QString& key,
              const QString& value);
bool DeleteIniKey(const QString& file, const QString& section, const QString& key);
bool EraseIniSection(const QString& file, const QString& section);
// True when the section holds at least one key.
bool IniSectionHasKeys(const QString& file, const QString& section);

} // namespace tvx
