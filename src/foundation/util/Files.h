#pragma once

#include <QString>
#include <QStringList>

namespace tvx {

// Appends line plus a line break, creating the file when missing.
// False on any file error; never throws.
bool AppendToFile(const QString& path, const QString& line);

// The program's directory, with a trailing separator.
QString GetAppDir();

// The program's four-part version ("1.0.3.5").
QString GetFileVersion();

// True when a file can be created in dir: tried by creating one and removing
// it again, because permission bits and access lists do not always tell.
bool IsFolderWritable(const QString& dir);

// The folder for the files the program writes (configuration file, logs),
// with a trailing separator: programDir when the program may write there;
// otherwise userDir (created when missing), which on first use receives a
// copy of each seed file found in programDir. A copy never replaces a file
// already in userDir. Without a usable userDir, programDir.
QString ChooseDataDir(const QString& programDir, bool programDirWritable, const QString& userDir,
                      const QStringList& seedFiles);

} // namespace tvx
