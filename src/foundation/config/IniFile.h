#pragma once

#include <QString>

// INI files read and written as the Windows profile functions do: section
// and key names compared without case, lines ending in CR LF, LF or a lone
// CR, one pair of outer quotes taken off a value read, a write changing only
// the lines it must (a key's value, a new key, a new section at the end) and
// leaving every other line, comment and line break as it was. Nothing is
// cached: each call opens, acts and closes.
//
// Encoding: a file that is valid UTF-8 is read as UTF-8; any other file is
// read in the Windows ANSI code page (1252) that the existing Windows
// installations wrote. A rewrite keeps the encoding and BOM it read.
namespace tvx {

QString ReadIni(const QString& file, const QString& section, const QString& key, const QString& defaultValue);
bool WriteIni(const QString& file, const QString& section, const QString& key, const QString& value);
bool DeleteIniKey(const QString& file, const QString& section, const QString& key);
bool EraseIniSection(const QString& file, const QString& section);
// True when the section holds at least one key.
bool IniSectionHasKeys(const QString& file, const QString& section);

} // namespace tvx
