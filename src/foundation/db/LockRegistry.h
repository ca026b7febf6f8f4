#pragma once

#include <QString>

// The record-lock registry daftar_dblock of the core database, used to
// limit how many sessions of one user a PC opens per day ("MAX_LIMIT_PC").
namespace tvx {

// True when this PC already holds as many rows of the key today
// (Var().SystemDate) as "MAX_LIMIT_PC" allows (nothing inserted); false
// when a row was inserted.
bool LockKey(const QString& key);
// Deletes one row of this PC for the key; the result of the delete.
bool UnlockKey(const QString& key);

} // namespace tvx
