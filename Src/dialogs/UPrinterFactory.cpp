/*
 * Decides which printer a job goes to and prepares it. The remembered choice and the optional
 * listing source are shared by the whole program; CurrentPrinterName checks the choice against a
 * fresh listing, NewJobPrinter applies the result, and ChooseJobPrinter lets the user change it
 * for that one job without altering the remembered choice.
 */
#include "UPrinterFactory.h"

#include "UPrintEngine.h"

#include <QApplication>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace
{
// A function-local static is built on first use, so it is ready even for calls made during static
// initialisation.
TPrinterService::TSource& Source()
{
    static TPrinterService::TSource source;
    return source;
}

QString& ChosenPrinter()
{
    static QString name;
    return name;
}
} // namespace

TPrinterListing TPrinterService::Listing()
{
    if (Source())
        return Source()();
    return {QPrinterInfo::availablePrinterNames(), QPrinterInfo::defaultPrinterName()};
}

QStringList TPrinterService::PrinterNames()
{
    return Listing().Names;
}

QString TPrinterService::DefaultPrinterName()
{
    return Listing().DefaultName;
}

QString TPrinterService::CurrentPrinterName()
{
    // One listing serves the whole method, so the names and the default come from the same moment.
    const TPrinterListing listing = Listing();
    // A choice missing from the list is skipped but not forgotten: it applies again once the
    // printer is back.
    if (!ChosenPrinter().isEmpty() && listing.Names.contains(ChosenPrinter()))
        return ChosenPrinter();
    // The default printer as the list spells it.
    for (const QString& name : listing.Names)
        if (name.compare(listing.DefaultName, Qt::CaseInsensitive) == 0)
            return name;
    return listing.DefaultName;
}

void TPrinterService::SetCurrentPrinterName(const QString& name)
{
    ChosenPrinter() = name;
}

void TPrinterService::SetSource(const TSource& source)
{
    Source() = source;
}

std::unique_ptr<QPrinter> NewJobPrinter(const QString& jobName)
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setDocName(jobName);
    printer->setCreator(QApplication::applicationName());
    const QString current = TPrinterService::CurrentPrinterName();
    // With no name to set, the QPrinter keeps the one it was constructed with.
    if (!current.isEmpty())
        printer->setPrinterName(current);
    return printer;
}

std::unique_ptr<QPagedPaintDevice> ChooseJobPrinter(QWidget* owner, const QString& jobName)
{
    std::unique_ptr<QPrinter> printer = NewJobPrinter(jobName);
    // The dialog writes the user's settings straight into this printer, which must therefore
    // outlive it.
    QPrintDialog dlg(printer.get(), owner);
    dlg.setObjectName(QStringLiteral("PrintDialog"));
    // The pages of a snippet are not known until it is laid out on the chosen paper.
    dlg.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dlg.setOption(QAbstractPrintDialog::PrintSelection, false);
    dlg.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    if (dlg.exec() != QDialog::Accepted)
        return nullptr;
    return printer;
}

void InstallPrinterFactory()
{
    TPrintEngine::SetPrinterFactory([](const QString& jobName) {
        return ChooseJobPrinter(QApplication::activeWindow(), jobName);
    });
}
