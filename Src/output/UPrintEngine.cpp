#include "UPrintEngine.h"

#include "UMeasurement.h"
#include "UPrintInfo.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QList>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

namespace
{

QString Tr(const char* text)
{
    return QCoreApplication::translate("TPrintEngine", text);
}

TPrinterFactory& PrinterFactory()
{
    static TPrinterFactory factory;
    return factory;
}

} // namespace

void TPrintEngine::SetPrinterFactory(const TPrinterFactory& factory)
{
    PrinterFactory() = factory;
}

QString TPrintEngine::JobName() const
{
    return fTitle.isEmpty() ? Tr("Pelorin document") : fTitle;
}

bool TPrintEngine::Print(const QByteArray& document)
{
    if (!PrinterFactory())
        throw EPrintEngine(Tr("No printer is available"));
    const std::unique_ptr<QPagedPaintDevice> device = PrinterFactory()(JobName());
    if (!device)
        return false;
    Print(document, *device);
    return true;
}

void TPrintEngine::Print(const QByteArray& document, QPagedPaintDevice& device)
{
    Load(document);
    QTextDocument& doc = RichEdit();

    // We place the margins ourselves, measured from the paper's edges; the device keeps what it
    // cannot print on (a printer's least margins) and the painter starts inside that.
    device.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    const QPageLayout layout = device.pageLayout();
    const int resolution = device.logicalDpiX();
    const QRect page = layout.fullRectPixels(resolution);
    const QPoint paintOrigin = layout.paintRectPixels(resolution).topLeft();

    const TPageMargins margins = PrintInfo()->GetPageMargins();
    auto toPixels = [&device](TMeasurementAxis axis, double mm) {
        return InchesToDeviceUnits(&device, axis, MMToInches(mm));
    };
    const int left = toPixels(TMeasurementAxis::maHorizontal, margins.Left);
    const int right = toPixels(TMeasurementAxis::maHorizontal, margins.Right);
    const int top = toPixels(TMeasurementAxis::maVertical, margins.Top);
    const int bottom = toPixels(TMeasurementAxis::maVertical, margins.Bottom);
    const QRect body(QPoint(left, top),
                     QPoint(page.width() - right - 1, page.height() - bottom - 1));
    if (body.width() <= 0 || body.height() <= 0)
        throw EPrintEngine(Tr("The page margins leave no room to print on"));

    // The document outlives the device: it must not lay out on it once this print is over.
    struct TPaintDeviceUse
    {
        QTextDocument& Doc;
        ~TPaintDeviceUse() { Doc.documentLayout()->setPaintDevice(nullptr); }
    } deviceUse{doc};
    doc.documentLayout()->setPaintDevice(&device);
    doc.setPageSize(body.size());

    // Each line goes on the page its top falls on. Drawing whole pages through a clip would put
    // a paragraph that runs over a page break on both pages, hidden but still in the output.
    struct TLineRef
    {
        QTextLine Line;
        QPointF BlockPos;
    };
    const qreal pageHeight = body.height();
    QList<QList<TLineRef>> pages(qMax(doc.pageCount(), 1));
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        const QPointF blockPos = doc.documentLayout()->blockBoundingRect(block).topLeft();
        const QTextLayout* blockLayout = block.layout();
        for (int i = 0; i < blockLayout->lineCount(); ++i) {
            const QTextLine line = blockLayout->lineAt(i);
            const auto pageNo = qsizetype((blockPos.y() + line.y()) / pageHeight);
            if (pageNo >= pages.size())
                pages.resize(pageNo + 1);
            pages[pageNo].append({line, blockPos});
        }
    }

    QPainter painter;
    if (!painter.begin(&device))
        throw EPrintEngine(Tr("Printing could not start"));
    for (qsizetype pageNo = 0; pageNo < pages.size(); ++pageNo) {
        if (pageNo > 0 && !device.newPage()) {
            painter.end();
            throw EPrintEngine(Tr("The printer could not start a new page"));
        }
        painter.save();
        painter.translate(body.left() - paintOrigin.x(),
                          body.top() - paintOrigin.y() - qreal(pageNo) * pageHeight);
        for (const TLineRef& ref : pages.at(pageNo))
            ref.Line.draw(&painter, ref.BlockPos);
        painter.restore();
    }
    if (!painter.end())
        throw EPrintEngine(Tr("Printing failed"));
}
