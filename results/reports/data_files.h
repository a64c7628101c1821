// What the data files the program writes for other programs share (the detail files, the
// station pattern CSV and the certificate merge files).
#pragma once
#include <cstddef>
#include <string>

#include "results/shell/atomic_write.h"

// A fixed-size NUL-terminated field of a record, never read past its size.
std::string record_text(const char* field, std::size_t size);

// Hands a file just written to the desktop's program for its type (shell open, shown
// normally). When no program can be started the reason is shown and confirmed, so a
// written file is never silently left unshown.
void open_written_file(const char* file);

// Starts writing a data file (text mode), replaced only when complete; a file that
// cannot be made is explained and the program returns to the main menu.
AtomicFile open_data_file(const char* file);
// Puts a data file just written in place. A file that could not be written completely
// (a full disk) is explained and confirmed, the previous file stays, and false is
// returned instead of handing it on.
bool close_written_file(AtomicFile& out);

// Certificates [3] and [8], after the merge file was written and shown: asks at row 22,
// column 10 whether it is right, and on Y or y opens the certificate document.
void confirm_merge_file_then_open(void (*open_document)());
