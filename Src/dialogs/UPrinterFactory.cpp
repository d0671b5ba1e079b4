#include "UPrinterFactory.h"

#include "UPrintEngine.h"

#include <QApplication>
#include <QPrintDialog>
#include <QPrinter>

std::unique_ptr<QPrinter> NewJobPrinter(const QString& jobName)
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setDocName(jobName);
    printer->setCreator(QApplication::applicationName());
    return printer;
}

std::unique_ptr<QPagedPaintDevice> ChooseJobPrinter(QWidget* owner, const QString& jobName)
{
    std::unique_ptr<QPrinter> printer = NewJobPrinter(jobName);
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
