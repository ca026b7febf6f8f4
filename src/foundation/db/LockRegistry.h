#pragma once

#include <QString>

// The record-lock registry daftar_dblock of the core database, used to
// limit how many sessions of one user a PC opens per day ("MAX_LIMIT_PC").
namespace tvx {

// True when this PC already holds as many rows of the key on the PC's
// current date as "MAX_LIMIT_PC" allows (nothing inserted); false when a
// row was inserted. The inserted row is remembered for UnlockKey.
bool LockKey(const QString& key);
// Deletes the row that the last LockKey of this key inserted in this run,
// nothing else; true when there is none. The result of the delete.
bool UnlockKey(const QString& key);

} // namespace tvx
