#pragma once

#include "XmlLint.h"

#include "Compilers.UGlobals.h"

#include <QSet>
#include <QString>

// Helpers shared by the page tests.

// Compares Actual with the golden file Tests/fixtures/pages/<Name>. With PELORIN_REGENERATE=1 in
// the environment the golden file is rewritten from Actual instead, so a deliberate change of
// the pages is recorded by running the tests once that way and reviewing the diff.
void ExpectMatchesGolden(const QString& name, const QString& actual);

// The page with the text of each page script standing as a marker: the scripts are checked on
// their own, and this keeps the golden files to what the generators make.
QString WithScriptsAsMarkers(const QString& page);

// Every test of this program runs with a private configuration and data folder, so that the
// compilers, preferences and databases it reads are the ones the tests set up.
QString PrivateConfigDir();

// Saves the compilers' settings with only the given compilers displayable, and with the
// executable of each of Available set to a file that exists.
void ConfigureCompilers(const QSet<TCompilerID>& shown, const QSet<TCompilerID>& available = {});
