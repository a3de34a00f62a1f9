#pragma once

// Reads a profile file into the language tables and the settings; sets bad_parameter when the
// file cannot be opened. Anything but a regular file of at most a megabyte (a directory, a FIFO,
// a device) counts as a file that cannot be opened.
void parse_profile_file(const char* name);
