// The copy, save and print tests' small database, shared with the print dialog's tests here.
#include "../../output/saveprint/SavePrintTestDB.cpp"
