#pragma once

#include "UEncodings.h"

#include <QString>

// The program's resources and their "res://" URLs.
//
// Resources live in the Qt resource system. A resource is found by its type and name: the HTML
// type (RT_HTML, also taken when no type is given, as "res://" URLs without a type mean HTML) is
// the folder ":/html", RT_RCDATA is ":/rcdata", any other integer type N is ":/#N" and a text type
// is the folder of that name. So "res://pelorin/%2323/page.html" and "res://pelorin/page.html" both
// stand for ":/html/page.html". Every resource is compiled into the program, so the module part of
// a URL only says whose resources are meant; it plays no part in finding them.

// Resource types that the program uses, by their conventional numbers.
constexpr int RT_RCDATA = 10;
constexpr int RT_HTML = 23;

// A resource name or type: an integer identifier from 1 to 65535, written "#" and the number, or a
// text used unchanged. The default value, and the identifier 0, are "no name".
class TResIdent
{
public:
    TResIdent() = default;
    TResIdent(int id);
    TResIdent(const QString& name);
    TResIdent(const char* name);

    // "#" and a decimal number gives that integer identifier, anything else a text name.
    static TResIdent FromText(const QString& text);

    bool IsNil() const { return !fIsText && fId == 0; }
    bool IsInteger() const { return !fIsText && fId != 0; }
    int Id() const { return fId; }
    // "#%d" for an integer identifier, the name for a text one, empty for no name.
    QString Text() const;

private:
    QString fName;
    int fId = 0;
    bool fIsText = false;
};

// The module whose resources are meant. The program is the only module holding resources.
class TModuleHandle
{
public:
    static TModuleHandle Program();
    // The module's file name, without its folder.
    QString FileName() const;

private:
    TModuleHandle() = default;
};

// "res://", the URI-encoded module name, "/", and when ResType is given its URI-encoded text and
// "/".
QString MakeResourcePath(const QString& moduleName, const TResIdent& resType = {});
QString MakeResourcePath(const TModuleHandle& module, const TResIdent& resType = {});

// The resource's path (above) followed by the URI-encoded name.
QString MakeResourceURL(const QString& moduleName, const TResIdent& resName,
                        const TResIdent& resType = {});
QString MakeResourceURL(const TModuleHandle& module, const TResIdent& resName,
                        const TResIdent& resType = {});
// A resource of the program with no type.
QString MakeResourceURL(const TResIdent& resName);

// The Qt resource file (":/...") that holds the resource.
QString ResourceFilePath(const TResIdent& resName, const TResIdent& resType);
// The Qt resource file a "res://" URL stands for; empty when Url is not such a URL, has an
// escape error, or a name that is empty or "." or "..".
QString ResourceFilePathFromURL(const QString& url);

// The whole resource decoded in the encoding of EncType (a byte-order mark is not interpreted).
// EResNotFound "Resource %s not found" when there is no such resource.
QString LoadResourceAsString(const TModuleHandle& module, const TResIdent& resName,
                             const TResIdent& resType, TEncodingType encType);
