#pragma once

#include <QString>
#include <memory>

class QPagedPaintDevice;
class QPrinter;
class QWidget;

// A printer for one print job of the program, named JobName: the name the printer's queue shows
// and, printed to a PDF file, the file's title. It prints at the printer's full resolution.
std::unique_ptr<QPrinter> NewJobPrinter(const QString& jobName);

// Lets the user choose the printer of a job (or a PDF file) over Owner; none when cancelled.
std::unique_ptr<QPagedPaintDevice> ChooseJobPrinter(QWidget* owner, const QString& jobName);

// Makes the print engine print on the printer the user chooses over the active window.
void InstallPrinterFactory();
