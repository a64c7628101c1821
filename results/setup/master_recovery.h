// The way back from a damaged MASTFILE.DAT or NAMEFILE.DAT: what is wrong and what to
// do, instead of a stop at every start. A damaged master file can be replaced by its
// newest sound backup or rebuilt from the race files carrying over every time that can
// still be read (the damaged file is kept as a backup either way); a damaged name file
// is rebuilt from SENSYU.TXT, which holds everything it holds.
#pragma once
#include "results/model/master_file.h"

// Explains the problem and offers the ways back; never returns (back to the main menu,
// or the end of the program when the organiser chooses it). A damaged file other than
// MASTFILE.DAT (an import source, a backup) is only explained.
[[noreturn]] void recover_damaged_master(const FileProblem& problem);
[[noreturn]] void recover_damaged_names(const FileProblem& problem);
// MASTFILE.DAT whose teams differ from those it was built with (MASTFILE.SUM): the same
// ways back, and taking the file as it is.
[[noreturn]] void recover_foreign_master();

// The number of the newest backup that passes the checks (0 when there is none).
int newest_sound_backup();
