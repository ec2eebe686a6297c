/*
 * Runs MainProgramBody without a driver; its result is the exit status.
 */
#include "apps/brulmain/main_program_body.h"

int main(int argc, char** argv) { return MainProgramBody(argc, argv); }
