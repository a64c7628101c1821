// NAMEFILE.DAT from MASTFILE.DAT and SENSYU.TXT: one name record per master record, in
// the same order, with the runners of each section.
#pragma once

// 1 when NAMEFILE.DAT was built, 0 when MASTFILE.DAT does not exist. Reloads the race
// description and the team index of MASTFILE.DAT first. A team listed twice in
// SENSYU.TXT goes to fix_prompt; the old NAMEFILE.DAT then stays.
int build_namefile();

// Removes a half-built NAMEFILE.DAT temporary file at a fatal stop. Called once at start-up.
void install_master_maintenance();

// The header checks of MASTFILE.DAT and NAMEFILE.DAT with the conversions they offer: a
// master file of the older layout is converted, a name file of the old format rebuilt
// from SENSYU.TXT.
void check_master_files();
