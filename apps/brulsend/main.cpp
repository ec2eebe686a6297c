/*
 * Passes the arguments to Run and exits with its code.
 */
#include "apps/brulsend/brulsend.h"

int main(int argc, char** argv) { return brulsend::Run(argc, argv); }
