/*
 * Hands the arguments to ui::runTimer and exits with whatever it returns.
 */
#include "ui/Startup.h"

int main(int argc, char** argv) { return ui::runTimer(argc, argv); }
