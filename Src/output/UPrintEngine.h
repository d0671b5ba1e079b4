#pragma once

#include "UExceptions.h"
#include "UHiddenRichEdit.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

class QPagedPaintDevice;

class EPrintEngine : public EPelorin
{
    PELORIN_EXCEPTION_CLASS(EPrintEngine, EPelorin)
};

// Makes the device a print job goes to, named JobName: a printer the user chose (a QPrinter) or
// a PDF file (a QPdfWriter). Returning none means the user cancelled and nothing is printed.
using TPrinterFactory = std::function<std::unique_ptr<QPagedPaintDevice>(const QString& jobName)>;

// Prints an RTF document of the program through our own RTF reader, with the page margins of
// the print information, page after page.
class TPrintEngine : public THiddenRichEdit
{
public:
    TPrintEngine() = default;

    const QString& Title() const { return fTitle; }
    void SetTitle(const QString& title) { fTitle = title; }
    // The title, or "Pelorin document" when there is none.
    QString JobName() const;

    // Prints on a device of the installed printer factory; False when it made none.
    bool Print(const QByteArray& document);
    // Prints on Device, which keeps its paper size. EPrintEngine when printing cannot start or
    // the margins leave no room on the page.
    void Print(const QByteArray& document, QPagedPaintDevice& device);

    // The printers of the program; the user interface installs them.
    static void SetPrinterFactory(const TPrinterFactory& factory);

private:
    QString fTitle;
};
