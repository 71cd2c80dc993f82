/*
 * Sends the fixed option list through the closing prompt, so help also waits for enter, and lost
 * output turns its status into 1.
 */
#include "app/help.h"

int show_help(Console* console) {
  return pause_and_exit(console,
                        {"Command line option", "\"-h\"\t:\tShow help (this option)",
                         "\"-r\"\t:\tRandomize the order of the parameters",
                         "\"-c\"\t:\tMake the operator suitable for the computer",
                         "number\t:\tMaximum number of candidates"},
                        0);
}
