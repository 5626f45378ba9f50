// The steps of start-up and shutdown that the window code takes from other modules of the
// library (files, fonts), one function per step, so that each is wired in one place.
#pragma once

#include <string>

// System init (window creation).
std::string seam_base_folder_utf8();  // the base folder (where setting.ini and reports lie)

// OrvUninit.
void seam_fonts_release();
