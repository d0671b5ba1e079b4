#pragma once

#include <QLocale>
#include <cstdint>

// Locale facts that the program's file formats and services were designed around.

// The code page the program treats as the system's ANSI code page: Windows-1252 on Linux, where
// there is no such setting (see TEncodingHelper).
int SystemANSICodePage();

// The Windows language identifier (primary language in the low 10 bits, sub-language above) of
// the user's locale, as services that were written for Windows expect it. Languages outside the
// table give 0 (LANG_NEUTRAL).
uint16_t UserDefaultLanguageID();
uint16_t LanguageIDOf(const QLocale& locale);
