#pragma once

namespace tvx {

// Lets the process keep the memory it frees for its next use instead of
// handing it back to the system at once. A grid reopened or a change
// composed again then reuses pages it already has: first touching a fresh
// page costs a kernel fault each, and on virtual machines those faults
// weigh more than the work done in the page. Blocks of 32 MB and more
// still go back to the system when freed; up to 128 MB of smaller freed
// memory is kept. Only the GNU C library is tuned; elsewhere a no-op.
void RetainFreedHeap();

} // namespace tvx
