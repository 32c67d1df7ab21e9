// What a command makes only for the time it runs (an output's temporary file
// beside it, the print's capture folder in TMPDIR) and removes before it
// ends. A command killed on the way cannot remove them, so each is recorded
// as it is made: in a record of the process (TMPDIR/vdlx-leftovers-UID/
// PID-START, START the process's start time, so a reused process id is
// another process), one line a path with the device and inode it was made
// with. The next command that makes such a thing first removes what the
// records of processes that no longer run list, each path only while it is
// still the very file or folder recorded: nothing is removed because of its
// name, and what a running command holds is left alone. A process that ends
// normally removes its record.
#pragma once

#include <string>

namespace host {

// Records PATH, a file or folder this process has just made and will
// remove (or rename into place) before it ends. Nothing is recorded when the
// record folder cannot be made safely (it must be this user's and private).
void RecordLeftover(const std::string& path);

// Removes what the records of processes that no longer run list, and those
// records. Run once a process; later calls do nothing.
void RemoveLeftoversOfEndedProcesses();

}  // namespace host
