#pragma once

#include "UBaseObjects.h"

#include <QString>
#include <functional>

// The file dialogs of the save and load commands as the managers behind them see them. The
// dialogs are widgets of the user interface, which hands the managers a runner for each; the
// managers set the dialog up, check the user's choice before the dialog may close, and read the
// choice back. Tests run the managers with runners of their own.

// What an open file dialog offers the code that checks the user's choice.
class IFileDlgUI
{
public:
    virtual ~IFileDlgUI() = default;
    // An error message box over the dialog.
    virtual void ShowError(const QString& message) = 0;
    // A Yes / No question over the dialog; True for Yes.
    virtual bool Confirm(const QString& question) = 0;
};

enum class TFileDlgKind
{
    fdOpen,
    fdSave
};

struct TFileDlgParams
{
    TFileDlgKind Kind = TFileDlgKind::fdSave;
    QString Title;
    QString HelpKeyword;
    // "description|pattern|description|pattern..." as the dialogs take it.
    QString Filter;
    int FilterIndex = 1; // 1-based; on OK the filter chosen
    QString InitialDir;
    QString FileName; // the name proposed; on OK the name chosen
    // Asked when the user chooses OK, with the typed name (made absolute against the dialog's
    // folder) and the filter selected; False keeps the dialog open. None: always closes.
    std::function<bool(IFileDlgUI& ui, const QString& fileName, int filterIndex)> CanClose;
};

// Runs a dialog over Params modally; True when it closed with OK.
using TFileDlgRunner = std::function<bool(TFileDlgParams& params)>;

class TFileDlgHelper : public TNoConstructObject
{
public:
    // The extension of the pattern of the 1-based filter FilterIndex, with its dot (".txt", or
    // ".*" for every file); empty when there is no such filter or its pattern has no extension.
    static QString FilterExtension(const QString& filter, int filterIndex);
    // The 1-based index of the first filter whose pattern has extension Ext (ignoring case); 1
    // when none has.
    static int FilterIndexOfExtension(const QString& filter, const QString& ext);
    // FileName with the extension of the filter appended when it has none, unless that
    // extension is a wildcard.
    static QString FileNameWithFilterExt(const QString& fileName, const QString& filter,
                                         int filterIndex);
    // "<name> already exists.\r\nDo you want to replace it?"
    static QString OverwriteQuestion(const QString& fileName);
    // Whether the user lets FileName be written: True when no such file exists or the user
    // agrees to replace it.
    static bool CanOverwrite(IFileDlgUI& ui, const QString& fileName);
};
