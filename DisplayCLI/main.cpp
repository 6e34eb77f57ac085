/*
 * Process entry point; forwards to `DisplayCLI::main` unchanged.
 */
#include "DisplayCLI/DisplayCLI.h"

int main(int argc, char** argv) { return lumenta::DisplayCLI::main(argc, argv); }
