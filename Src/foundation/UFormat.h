#pragma once

#include <QString>
#include <QVariantList>

// Delphi-compatible Format: %[index:][-][width][.precision]type with the types d, u, e, f, g, n,
// m, p, s and x, "*" for width or precision taken from the arguments, and "%%". Messages and file
// formats rely on these exact rules, so every format string in the program goes through here.
QString Format(const QString& fmt, const QVariantList& args);
