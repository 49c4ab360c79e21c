// vell-classic: the interpreter on the text screen.
#include "glk/core/program_entry.h"

int main(int argc, char **argv) { return program_main(argc, argv); }
