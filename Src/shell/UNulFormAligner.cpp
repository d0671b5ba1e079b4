/*
 * Does nothing with the form, so even null is accepted.
 */
#include "UNulFormAligner.h"

void TNulAligner::AlignForm(QWidget* /*form*/) {}
