#pragma once

#include <QString>

namespace tvx {

// Appends line plus a line break, creating the file when missing.
// False on any file error; never throws.
bool AppendToFile(const QString& path, const QString& line);

// The program's directory, with a trailing separator.
QString GetAppDir();

// The program's four-part version ("1.0.3.5").
QString GetFileVersion();

} // namespace tvx
