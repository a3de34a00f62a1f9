// Shared among the kernel-call files of the layer (files, directories, programmes, printer ports).
// No Qt here. Everything runs on the one thread that owns the message queue.
#pragma once

#include "platform/pm.h"

#include <cstddef>
#include <string>
#include <sys/types.h>

namespace pm {

// ---- programmes (pm_exec.cpp) ------------------------------------------------------------------

// The path of the executable regular file `name`: as it stands when it holds a slash, else the first
// along PATH. Empty when there is none.
std::string find_executable(const std::string& name);
// Starts `path` with `argv` (null-terminated) and `envp` (null: the program's own environment), with
// no signal blocked or ignored; standard input from `input` unless it is -1, standard output thrown
// away when `quiet`. 0 and the child's id, or the errno of the failure.
int spawn(const char* path, char* const argv[], char* const envp[], int input, bool quiet, pid_t& child);

// ---- files by handle (pm_kernel.cpp) -----------------------------------------------------------

// An open file of DosOpen: a regular file read, or a printer port written.
struct OpenFile {
    int fd = -1;
    bool printer = false;
    bool failed = false; // a write to the port failed: later ones fail at once, without waiting again
    pid_t spooler = 0;   // the spooler process printing what the port is written, 0 when none
};
// The error code of an errno of a file call.
APIRET kernel_error(int error);

// ---- large reads by mapping (pm_mapped.cpp) ---------------------------------------------------

// Maps the whole pages of [offset, offset + length) of the regular file `fd` copy-on-write over
// `buffer`, which must lie inside a memory block of ours. Returns the bytes mapped (whole pages; the
// caller reads the rest), 0 when the read is small, not page-aligned or cannot be mapped.
std::size_t map_file_pages(int fd, char* buffer, std::size_t length, off_t offset);
// A fresh block of ours about to be written from its start: its pages are asked for ahead of the
// writer, in a thread. Small blocks are left alone.
void present_ahead(void* block, std::size_t length);
// Called before a block's pages go: the pages mapped into it are no longer copied or watched.
void forget_mapped_pages(void* block, std::size_t length);
// Starts making mapped pages the program's own, in a thread; the loop calls it when it has nothing
// else to do. Locked inside: the only call here that may come from any thread.
void start_page_copies();

// ---- printer ports (pm_print.cpp) --------------------------------------------------------------

// 1 to 3 for "LPT1" to "LPT3" (any case), 0 for any other name.
int printer_port_number(const char* name);
APIRET open_printer_port(int number, ULONG openFlags, OpenFile& port);
APIRET write_printer_port(OpenFile& port, const char* bytes, ULONG length, ULONG* actual);
APIRET close_printer_port(OpenFile& port);

// How long a port may keep the caller waiting without progress: a few seconds, or what
// PmSetPrinterPatience (tests) set.
constexpr int default_printer_patience_ms = 5000;
extern int printer_patience_ms;
// Set by PmSetPrinterDevices (tests): the devices tried for LPT1 to LPT3 after the variables.
extern std::string printer_devices[3];

// ---- directories (pm_files.cpp) ----------------------------------------------------------------

// Set by PmFailDirectoryListing (tests): -1 none; 0 every directory search fails to start, as for a
// directory that cannot be read; n > 0 the read after the n-th entry of each search fails.
extern int directory_failure_after;

} // namespace pm
