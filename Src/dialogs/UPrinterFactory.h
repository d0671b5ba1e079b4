#pragma once

#include "UBaseObjects.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QPagedPaintDevice;
class QPrinter;
class QWidget;

// The printers of the system as the program sees them, and the one its print jobs go to.
struct TPrinterListing
{
    // In the order the system gives them.
    QStringList Names;
    // Empty when the system has no default printer.
    QString DefaultName;
};

class TPrinterService : public TNoConstructObject
{
public:
    using TSource = std::function<TPrinterListing()>;

    // The installed printers; none on a system without a print service.
    static QStringList PrinterNames();
    static QString DefaultPrinterName();
    // The printer the next print job goes to: the one chosen last while it is still installed,
    // else the default printer; empty when there is neither.
    static QString CurrentPrinterName();
    // Chooses the printer of the next print jobs; an empty name goes back to the default.
    static void SetCurrentPrinterName(const QString& name);
    // Where the printers are listed from; none for the system's (QPrinterInfo). Tests give
    // printers of their own here.
    static void SetSource(const TSource& source);

private:
    static TPrinterListing Listing();
};

// A printer for one print job of the program, named JobName: the name the printer's queue shows
// and, printed to a PDF file, the file's title. It prints at the printer's full resolution on
// the service's current printer.
std::unique_ptr<QPrinter> NewJobPrinter(const QString& jobName);

// Lets the user choose the printer of a job (or a PDF file) over Owner; none when cancelled.
std::unique_ptr<QPagedPaintDevice> ChooseJobPrinter(QWidget* owner, const QString& jobName);

// Makes the print engine print on the printer the user chooses over the active window.
void InstallPrinterFactory();
