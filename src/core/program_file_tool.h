// The program-file tools of the command line: --list prints a program file
// (tokenised or a listing) as LIST shows it, --tokenise writes the
// tokenised file of a program file. Both work on host paths, without a
// front end; a listing of a saved program tokenised again gives the file's
// bytes back.
#pragma once

#include <ostream>
#include <string>

namespace kvo {

// Each returns a process status (kExitSuccess, or kExitFailure with the
// reason, naming the file and the listing's line, in `problem`).
int list_program_file(const std::string& path, std::ostream& out, std::string& problem);
int tokenise_program_file(const std::string& in_path, const std::string& out_path, std::string& problem);

}  // namespace kvo
