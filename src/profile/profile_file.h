#pragma once

// Reads a profile file into the language tables and the settings; sets bad_parameter when the
// file cannot be opened.
void parse_profile_file(const char* name);
