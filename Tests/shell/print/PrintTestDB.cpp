// The copy, save and print tests' small database, shared with the printing tests here.
#include "../../output/saveprint/SavePrintTestDB.cpp"
