#pragma once
// The command line: every argument is compared with every option, and a value
// that follows "-w", "-h", "-n" or "-server" takes its own turn as an option.

#include <string>

struct EngineData;

// Reads argv into the record and prints what it set on standard error,
// including the local path taken from argv[0].
void ParseCommandLine(int argc, const char* const* argv, EngineData& g);

// The folder part of the program's path, separator included; empty when the
// path has no separator, is null or is shorter than two characters.
std::string LocalPathFromProgramPath(const char* programPath);
